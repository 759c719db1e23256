#!/usr/bin/env bash
# Whole runs of the built program over sample BBS trees, as a Sysop would start it: wall time,
# peak memory, the size of the report and the bytes a terminal receives.
#
#   bench/whole_runs.sh [BUILD_DIR]      (default build/release; RUNS=N runs per case, default 21)
#
# Every case is a creating run (rizazori.dup removed before each). Standard input is /dev/null,
# so the waits for a key end at once. The time is the median of RUNS runs with standard output
# to a file; the peak memory comes from /usr/bin/time; the terminal bytes from one run with
# standard output on a pseudo-terminal of 80x25 (script) and TERM=xterm-256color. "listed" is
# the report's Duplicate Total, the pairs it lists. Exits with 1 when a target is missed.
set -euo pipefail

build=${1:-build/release}
runs=${RUNS:-21}
crowd=80         # users on one voice number in the heavy cases: 3,160 pairs of their own
worst_crowd=1000 # about 500,000 pairs
target_ms=30
target_kb=16384
target_terminal=65536

cmake --build "$build" --target zezirere make_sample_bbs >/dev/null
program=$(realpath "$build/zezirere")
builder=$(realpath "$build/make_sample_bbs")
for tool in /usr/bin/time script; do
  command -v "$tool" >/dev/null || { echo "whole_runs.sh: $tool is needed" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Lays out a tree: TREE USERS CROWD
make_tree() {
  if (($3 > 0)); then "$builder" "$1" "$2" 1 --crowd "$3"; else "$builder" "$1" "$2" 1; fi
}

# One run in a tree's program directory, standard output to a file; prints its wall time in
# milliseconds, from the start of the program to its end.
run_once() {
  local start end
  cd "$1/C/WC/ZEZIRERE"
  rm -f rizazori.dup
  start=$EPOCHREALTIME
  ZEZIRERE_DRIVE_C="$1/C" "$program" >"$work/out" </dev/null
  end=$EPOCHREALTIME
  cd "$OLDPWD"
  echo "($end - $start) * 1000" | bc -l
}

# Median wall time in milliseconds of RUNS runs.
median_ms() {
  local i
  for ((i = 0; i < runs; i++)); do run_once "$1"; done |
    sort -g | awk '{ a[NR] = $1 } END { printf "%.1f", a[int((NR + 1) / 2)] }'
}

peak_kb() {
  (cd "$1/C/WC/ZEZIRERE" && rm -f rizazori.dup &&
    ZEZIRERE_DRIVE_C="$1/C" /usr/bin/time -f %M -o "$work/time" "$program" >"$work/out" </dev/null)
  cat "$work/time"
}

terminal_bytes() {
  (cd "$1/C/WC/ZEZIRERE" && rm -f rizazori.dup &&
    TERM=xterm-256color ZEZIRERE_DRIVE_C="$1/C" PROGRAM="$program" \
      script -q -e -c 'stty rows 25 cols 80 && exec "$PROGRAM" </dev/null' /dev/null \
      </dev/null | wc -c)
}

# The report is whole: its totals and its closing rule are there.
report_complete() {
  local log="$1/C/WC/ZEZIRERE/zezirere.log"
  grep -q '^Regarding files:' "$log" && [[ $(tail -c 80 "$log") == "$(printf '=%.0s' {1..78})"$'\r' ]]
}

duplicate_total() {
  sed -n 's/^Duplicate Total:  \([0-9]*\) .*/\1/p' "$1/C/WC/ZEZIRERE/zezirere.log"
}

missed=0
mark() { # VALUE LIMIT
  if (($(echo "$1 < $2" | bc -l))); then echo "ok"; else echo "MISSED"; fi
}

printf 'Whole runs on %s x %s, median of %d runs\n\n' "$(nproc)" \
  "$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)" "$runs"
printf '%6s %6s %8s %9s %9s %10s %10s\n' users crowd listed 'time ms' 'peak KB' 'log bytes' \
  'term bytes'
for size in 500 2000 3999; do
  for c in 0 "$crowd"; do
    tree="$work/tree-$size-$c"
    make_tree "$tree" "$size" "$c"
    ms=$(median_ms "$tree")
    kb=$(peak_kb "$tree")
    report_complete "$tree" || { echo "incomplete report for $size users, crowd $c" >&2; exit 1; }
    log_bytes=$(stat -c %s "$tree/C/WC/ZEZIRERE/zezirere.log")
    pairs=$(duplicate_total "$tree")
    term=$(terminal_bytes "$tree")
    printf '%6d %6d %8d %9s %9d %10d %10d\n' "$size" "$c" "$pairs" "$ms" "$kb" "$log_bytes" "$term"
    if ((size == 3999)) && ((c == crowd)); then
      heavy_ms=$ms heavy_kb=$kb heavy_term=$term
    fi
  done
done

tree="$work/tree-worst"
make_tree "$tree" 3999 "$worst_crowd"
worst_s=$(echo "$(run_once "$tree") / 1000" | bc -l)
report_complete "$tree" || { echo "incomplete report in the worst case" >&2; exit 1; }
worst_kb=$(peak_kb "$tree")
printf '\nWorst case, 3999 users, %d on one voice number: %s pairs listed, %.2f s, peak %d KB, ' \
  "$worst_crowd" "$(duplicate_total "$tree")" "$worst_s" "$worst_kb"
printf 'zezirere.log %d bytes\n\n' "$(stat -c %s "$tree/C/WC/ZEZIRERE/zezirere.log")"

for check in "time:$heavy_ms:$target_ms" "memory:$heavy_kb:$target_kb" \
  "terminal:$heavy_term:$target_terminal"; do
  IFS=: read -r name value limit <<<"$check"
  result=$(mark "$value" "$limit")
  printf 'Target for 3999 users, crowd %d: %s %s under %s: %s\n' "$crowd" "$name" "$value" \
    "$limit" "$result"
  [[ $result == ok ]] || missed=1
done
exit "$missed"
