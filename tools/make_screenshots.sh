#!/usr/bin/env bash
# Remakes doc/main-screen.svg and doc/status-box.svg from a real run in an 80x25 tmux terminal:
#   make && tools/make_screenshots.sh
# The sample BBS is made large and full of shared numbers so that the search runs long enough to
# be captured half-way. The pictures show the glyphs as a UTF-8 locale gets them.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${BUILD:-$top/build/release}" && pwd)
work=$(mktemp -d)
socket="zezirere-shots-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

"$build/make_sample_bbs" "$work" 3999 7 --crowd 700
cd "$work/C/WC/ZEZIRERE"
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$PWD" \
  "LC_ALL=C.UTF-8 COLORTERM= ZEZIRERE_DRIVE_C=$work/C $build/zezirere; sleep 30"

capture() { tmux -L "$socket" capture-pane -e -p -t 0; }
wait_for() {
  for _ in $(seq 1 600); do
    if capture | grep "$1" >/dev/null; then return 0; fi
    sleep 0.05
  done
  echo "timed out waiting for: $1" >&2
  exit 1
}

wait_for "Number of Pairs"
capture | "$build/ansi_to_svg" >"$top/doc/main-screen.svg"
wait_for "Operation complete"
capture | "$build/ansi_to_svg" >"$top/doc/status-box.svg"
echo "wrote doc/main-screen.svg and doc/status-box.svg"
