#!/usr/bin/env bash
# Plays a production with a capture build on a private 1280 x 720 X display (the capture size) from
# the project's data/ tree and prints its frame-time report (tools/frame_report.py): per scene the
# median and worst frame, the engine's CPU time apart from the wait for GL, and heap allocations.
# Run it on an optimised capture build without sanitizers, from the project root:
#
#   tools/frame_report.sh <capture program> [scene names, comma-separated] [--check-cpu-ms <ms>]
#   tools/frame_report.sh build/optimised/brumvale_capture QUORL2025,ImageDisplay,Modulators --check-cpu-ms 2
#   PRODUCTION=4 tools/frame_report.sh build/optimised/brumvale_capture4 RtGlowShapes,RtBoxes,VantorText,HypnoTunnel,RtBalls
#
# PRODUCTION names the production the program plays (11 when unset), so that it reads its own tracks.
#
# The CPU column is the time from the frame's start until its commands are given. A software renderer
# does much of its drawing inside those calls (vertex work, flushes when a pass reads the buffer
# another one wrote), so on such a machine the column is mostly the renderer's. Mesa's no-op driver
# discards the drawing and leaves the engine's own time and the GL front end's, which a hardware
# driver also takes; the pictures captured are then empty:
#
#   GALLIUM_NOOP=1 PRODUCTION=8 tools/frame_report.sh build/optimised/brumvale_capture8 <scene names> --check-cpu-ms 2
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
if [ "$#" -lt 1 ]; then
  echo "usage: tools/frame_report.sh <capture program> [scene names] [--check-cpu-ms <ms>]" >&2
  exit 2
fi
program=$(realpath "$1")
names=${2:-}
shift $(($# < 2 ? $# : 2))

# shellcheck source=tools/drive_program.sh
source "$here/drive_program.sh"
on_private_display 1280x720
enter_production_folder "$root" "${PRODUCTION:-11}"
start_program "$program" capture.log
press_run_in_dialog || { echo "no set-up dialog" >&2; exit 1; }
wait_for_exit 600 || { echo "the capture did not end" >&2; exit 1; }
[ "$PROGRAM_STATUS" -eq 0 ] || { grep -v "Dumped frame\|timing:" capture.log >&2; exit 1; }
/usr/bin/python3 "$here/frame_report.py" capture.log --scene-names "$names" "$@"
