#!/usr/bin/env bash
# The frame-time report of every production, in one table: plays each production with its capture
# build (brumvale_capture<N> of a build folder, which keeps the production's own settings) on a private
# 1280 x 720 X display from the project's data/ tree, and prints per scene the median, 95th percentile
# and worst frame of the engine's CPU time, and its heap allocations per frame after its first frames,
# then per production and run the first frame and the worst frame after it, and what each made
# (tools/frame_report.py). Run it from the project root on an optimised build without sanitizers:
#
#   cmake -S . -B build/optimised -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
#     -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DBRV_UNATTENDED=ON
#   cmake --build build/optimised --target brv_frame_report_programs
#   tools/frame_report.sh build/optimised [--runs <n>] [--check-cpu-ms <ms>] [--keep-logs <folder>] [production ...]
#
# Without productions it plays them all; --runs plays each n times (1 unless given) and pools the
# runs; --keep-logs keeps the capture logs in that folder (<production>.<run>.log). --check-cpu-ms fails
# the report when a scene's median reaches that time, a scene allocates in more than 3 frames after its
# first 10, or a scene allocates after its third frame without naming what it made.
#
# The CPU column is the time from the frame's start until its commands are given. A software renderer
# does much of its drawing inside those calls, so the report runs with Mesa's no-op driver
# (GALLIUM_NOOP=1 unless the environment sets it), which discards the drawing and leaves the engine's
# own time and the GL front end's, which a hardware driver also takes; the pictures captured are empty.
# Under that driver the allocation counts keep what the driver allocates itself (looking for it walks
# the stack at every allocation, which only a driver that generates code needs).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
usage="usage: tools/frame_report.sh <build folder> [--runs <n>] [--check-cpu-ms <ms>] [--keep-logs <folder>] [production ...]"
[ "$#" -ge 1 ] || { echo "$usage" >&2; exit 2; }
build=$(realpath "$1")
shift
runs=1
check=()
keep=""
productions=()
while [ "$#" -gt 0 ]; do
  case "$1" in
  --runs) runs=$2; shift 2 ;;
  --check-cpu-ms) check=(--check-cpu-ms "$2"); shift 2 ;;
  --keep-logs) keep=$(mkdir -p "$2" && realpath "$2") || exit 2; shift 2 ;;
  [0-9]*) productions+=("$1"); shift ;;
  *) echo "$usage" >&2; exit 2 ;;
  esac
done
[ "${#productions[@]}" -gt 0 ] || productions=(0 3 4 5 6 7 8 9 10 11 12)
export GALLIUM_NOOP=${GALLIUM_NOOP:-1}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# One run in a script of its own: each has its own display and work folder, removed when it ends.
play_once() {
  local program=$1 production=$2 log=$3
  (
    # shellcheck source=tools/drive_program.sh
    source "$here/drive_program.sh"
    on_private_display 1280x720
    enter_work_folder "$root"
    start_program "$program" capture.log
    press_run_in_dialog || { echo "no set-up dialog" >&2; exit 1; }
    wait_for_exit 900 || { echo "the capture did not end" >&2; exit 1; }
    cp capture.log "$log"
    [ "$PROGRAM_STATUS" -eq 0 ] || { grep -v "Dumped frame\|timing:" capture.log >&2; exit 1; }
  )
}

arguments=()
for production in "${productions[@]}"; do
  program=$build/brumvale_capture$production
  [ -x "$program" ] || { echo "no $program (cmake --build $1 --target brv_frame_report_programs)" >&2; exit 1; }
  for run in $(seq 1 "$runs"); do
    echo "production $production, run $run of $runs" >&2
    play_once "$program" "$production" "$logs/$production.$run.log" ||
      { echo "production $production did not play" >&2; exit 1; }
    arguments+=("$production:$logs/$production.$run.log")
    [ -z "$keep" ] || cp "$logs/$production.$run.log" "$keep/"
  done
done
/usr/bin/python3 "$here/frame_report.py" "${check[@]}" "${arguments[@]}"
