#!/usr/bin/env bash
# Whole runs of the built program, each timed against the work it cannot avoid, side by side:
#
#   case 1: 3,999 users (the generator's usual share of duplicates) against reading their
#           allusers.dat three times over (cat allusers.dat allusers.dat allusers.dat >/dev/null)
#   case 2: 1,000 users on one voice number (499,500 pairs, an 80 MB zezirere.log) against
#           copying the report it writes (cp --reflink=never zezirere.log copy.log)
#   case 3: the worst case, 3,999 users on one voice number and one password (7,994,001 pairs,
#           a 1.29 GB zezirere.log) against copying its report the same way; and, for a second
#           figure, against copying it into a new file, the copy removed after each turn;
#           skipped where the temporary directory has less than 3 GB free
#
# A run replaces the zezirere.log of the run before: the file is emptied, which gives its pages
# and blocks back, and written anew, which ext4 writes back when the file is closed (a file
# emptied and written again is flushed at its close, so that a crash does not leave it empty).
# The copying floors do the same work: each copy replaces the copy of the turn before, as cp
# empties an existing file. A copy into a new file does neither; its figure is the second one.
#
#   bench/whole_runs.sh [BUILD_DIR]      (default build/release; RUNS=N pairs of runs, default 21;
#                                        RUNS_HEAVY=N pairs in case 3, default 5; PROGRAM=FILE
#                                        times another build of the program, the trees and the
#                                        timing still made by BUILD_DIR's tools)
#
# A run is started as a Sysop starts it, in the tree's program directory, creating rizazori.dup
# (removed before each run, outside the time), standard input /dev/null (so the waits for a key
# end at once) and standard output to a file. The first run writes the report, and the floor's
# first turn its copy, outside the time. The run and its floor take turns, run, floor, run,
# floor ..., so that a change in the machine's speed meets both; the figures are the medians of
# the run's times, of the floor's times and of the ratio of each pair. Peak memory comes from
# /usr/bin/time. The copies are made with --reflink=never: where the file system shares blocks
# (btrfs, XFS), cp would otherwise copy no data at all, and the floor would be no floor. The
# report they copy is warm in the page cache, written by the run just before.
#
# Each case is also run where a Sysop waits for it, at a terminal: an 80x25 pseudo-terminal with
# TERM=xterm-256color whose other end is read all along, standard input the terminal (so every
# key test asks it), a key sent when the status box shows (bench/timed_run.cpp). Its CPU time
# (user + system) is set against the same run's to a file, standard input /dev/null, in turns
# again; the bytes the terminal received are counted. The targets are printed beside the
# figures; the times of a shared machine are too noisy to fail on.
set -euo pipefail

build=${1:-build/release}
runs=${RUNS:-21}
runs_heavy=${RUNS_HEAVY:-5}
# Room for case 3: its report, the floor's copy of it, and some to spare.
heavy_room=3000000000

cmake --build "$build" --target zezirere make_sample_bbs timed_run >/dev/null
program=$(realpath "${PROGRAM:-$build/zezirere}")
builder=$(realpath "$build/make_sample_bbs")
timed_run=$(realpath "$build/bench/timed_run")
for tool in /usr/bin/time bc; do
  command -v "$tool" >/dev/null || { echo "whole_runs.sh: $tool is needed" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Seconds since the epoch, to the microsecond.
now() { echo "$EPOCHREALTIME"; }

# The run in TREE's program directory, standard output to a file.
run_program() {
  (cd "$1/C/WC/ZEZIRERE" && ZEZIRERE_DRIVE_C="$1/C" exec "$program" >"$work/out" </dev/null)
}

# Prints the wall time in seconds of the run in TREE.
time_run() {
  rm -f "$1/C/WC/ZEZIRERE/rizazori.dup"
  local start end
  start=$(now)
  run_program "$1"
  end=$(now)
  echo "$end - $start" | bc -l
}

# Prints the wall time in seconds of the floor command (its words follow TREE and REMOVED),
# started in TREE's program directory the way the run is started; then, outside the time,
# removes the file REMOVED there (none when empty).
time_floor() {
  local tree=$1 removed=$2
  shift 2
  local start end
  start=$(now)
  (cd "$tree/C/WC/ZEZIRERE" && exec "$@" >/dev/null)
  end=$(now)
  [[ -z $removed ]] || rm -f "$tree/C/WC/ZEZIRERE/$removed"
  echo "$end - $start" | bc -l
}

median() { sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

peak_kb() {
  rm -f "$1/C/WC/ZEZIRERE/rizazori.dup"
  (cd "$1/C/WC/ZEZIRERE" && ZEZIRERE_DRIVE_C="$1/C" /usr/bin/time -f %M -o "$work/time" \
    "$program" >"$work/out" </dev/null)
  cat "$work/time"
}

# Prints "CPU_SECONDS WALL_SECONDS EXIT_CODE TERMINAL_BYTES" of one run in TREE, at the
# terminal (WHERE terminal) or to a file (WHERE file).
run_where() {
  local tree=$1 where=$2
  rm -f "$tree/C/WC/ZEZIRERE/rizazori.dup"
  local words=("$where" "$program")
  [[ $where == file ]] && words+=("$work/out")
  (cd "$tree/C/WC/ZEZIRERE" && ZEZIRERE_DRIVE_C="$tree/C" "$timed_run" "${words[@]}")
}

# The case in TREE at a terminal against the same run to a file, PAIRS turns; prints the
# medians of the CPU times in ms, of the ratio of each pair, and the terminal's bytes of the last
# run.
terminal_vs_file() {
  local tree=$1 pairs=$2 i at to bytes code
  : >"$work/at"
  : >"$work/to"
  : >"$work/term_ratio"
  for ((i = 0; i < pairs; i++)); do
    read -r at _ code bytes < <(run_where "$tree" terminal)
    [[ $code == 0 ]] || { echo "whole_runs.sh: a run at a terminal ended with $code" >&2; exit 1; }
    read -r to _ _ _ < <(run_where "$tree" file)
    echo "$at" >>"$work/at"
    echo "$to" >>"$work/to"
    echo "$at / $to" | bc -l >>"$work/term_ratio"
  done
  printf '%s %s %s %s\n' "$(median <"$work/at" | awk '{ printf "%.1f", $1 * 1000 }')" \
    "$(median <"$work/to" | awk '{ printf "%.1f", $1 * 1000 }')" \
    "$(median <"$work/term_ratio" | awk '{ printf "%.2f", $1 }')" "$bytes"
}

# The end of the report, where its totals are: a report of a gigabyte is not read whole.
report_end() { tail -c 4096 "$1/C/WC/ZEZIRERE/zezirere.log"; }

# The report is whole: its totals and its closing rule are there.
report_complete() {
  report_end "$1" | grep -q '^Regarding files:' &&
    [[ $(report_end "$1" | tail -c 80) == "$(printf '=%.0s' {1..78})"$'\r' ]]
}

duplicate_total() {
  report_end "$1" | sed -n 's/^Duplicate Total:  \([0-9]*\) .*/\1/p'
}

# The run in TREE and its floor (the words after TREE, PAIRS and REMOVED) in PAIRS turns, the
# file REMOVED removed after each of the floor's turns (none when empty); prints the medians of
# the run's and the floor's times in ms and of the ratio of each pair.
run_against_floor() {
  local tree=$1 pairs=$2 removed=$3 i a b
  shift 3
  : >"$work/a"
  : >"$work/b"
  : >"$work/ratio"
  for ((i = 0; i < pairs; i++)); do
    a=$(time_run "$tree")
    b=$(time_floor "$tree" "$removed" "$@")
    echo "$a" >>"$work/a"
    echo "$b" >>"$work/b"
    echo "$a / $b" | bc -l >>"$work/ratio"
  done
  printf '%s %s %s\n' "$(median <"$work/a" | awk '{ printf "%.1f", $1 * 1000 }')" \
    "$(median <"$work/b" | awk '{ printf "%.1f", $1 * 1000 }')" \
    "$(median <"$work/ratio" | awk '{ printf "%.2f", $1 }')"
}

# One case: NAME TREE PAIRS RATIO_TARGETS PEAK_TARGET_KB REMOVED FLOOR_WORDS..., PAIRS the
# pairs of runs, RATIO_TARGETS the words printed beside the ratio, REMOVED a file the floor
# leaves that is removed after each of its turns (or empty).
bench_case() {
  local name=$1 tree=$2 pairs=$3 ratio_targets=$4 peak_target_kb=$5 removed=$6
  shift 6
  run_program "$tree" # the first run writes the report that the copying floors copy
  report_complete "$tree" || { echo "whole_runs.sh: incomplete report in $name" >&2; exit 1; }
  time_floor "$tree" "$removed" "$@" >/dev/null # and the floor's first turn its copy
  local run_ms floor_ms ratio kb term log_bytes at_ms to_ms term_ratio
  read -r run_ms floor_ms ratio < <(run_against_floor "$tree" "$pairs" "$removed" "$@")
  kb=$(peak_kb "$tree")
  read -r at_ms to_ms term_ratio term < <(terminal_vs_file "$tree" "$pairs")
  log_bytes=$(stat -c %s "$tree/C/WC/ZEZIRERE/zezirere.log")
  printf '%s: %s pairs listed, zezirere.log %d bytes\n' "$name" "$(duplicate_total "$tree")" \
    "$log_bytes"
  printf '  run %9s ms   floor %9s ms   ratio %6sx   (%s)\n' "$run_ms" "$floor_ms" "$ratio" \
    "$ratio_targets"
  printf '  CPU at a terminal %9s ms   to a file %9s ms   terminal/file %5sx   (target at most 1.2x)\n' \
    "$at_ms" "$to_ms" "$term_ratio"
  printf '  peak memory %6d KB (target under %d KB)   to an 80x25 terminal %6d bytes' "$kb" \
    "$peak_target_kb" "$term"
  printf ' (target at most 65536)\n'
}

# Bytes free for unprivileged users in the directory DIR.
free_bytes() { df -P -B1 "$1" | awk 'NR == 2 { print $4 }'; }

# Case 3 where there is room for it; its tree, a gigabyte and more, is removed after it.
heavy_case() {
  local name="3,999 users on one number and one password vs copying the report"
  local free
  free=$(free_bytes "$work")
  if ((free < heavy_room)); then
    printf '%s: skipped, %s has %d MB free and the case needs %d MB\n\n' "$name" "$work" \
      $((free / 1000000)) $((heavy_room / 1000000))
    return
  fi
  "$builder" "$work/tree-3" 3999 1 --crowd 3999 --crowd-password
  bench_case "$name" "$work/tree-3" "$runs_heavy" "target at most 2.5x, the aim" 81920 \
    "" cp --reflink=never zezirere.log copy.log
  rm -f "$work/tree-3/C/WC/ZEZIRERE/copy.log"
  local floor_ms ratio
  read -r _ floor_ms ratio < <(run_against_floor "$work/tree-3" "$runs_heavy" new-copy.log \
    cp --reflink=never zezirere.log new-copy.log)
  printf '  against copying it into a new file: floor %9s ms   ratio %6sx\n\n' "$floor_ms" \
    "$ratio"
  rm -rf "$work/tree-3"
}

printf 'Whole runs on %s x %s; medians of %d interleaved pairs (run, floor), %d in the worst case\n\n' \
  "$(nproc)" "$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)" "$runs" \
  "$runs_heavy"

"$builder" "$work/tree-1" 3999 1
"$builder" "$work/tree-2" 1000 1 --crowd 1000
data="$work/tree-1/C/WC/DATA/ALLUSERS.DAT"
bench_case "3,999 users vs reading allusers.dat three times" "$work/tree-1" "$runs" \
  "target at most 3x, aim 2x" 16384 "" cat "$data" "$data" "$data"
echo
bench_case "1,000 users on one voice number vs copying the report" "$work/tree-2" "$runs" \
  "target at most 5x, aim 3x" 16384 "" cp --reflink=never zezirere.log copy.log
echo
heavy_case
