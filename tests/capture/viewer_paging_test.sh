#!/usr/bin/env bash
# End to end, the model viewer paged faster than its models load: keys typed while a model loads
# act once it has loaded, every press counted, and the picture then settles on the model they end
# on, whole, with the display switches as they left them. A capture build plays the viewer from
# the loose files of data/ on a small private X display:
#  - slowly, with the picture left to settle after each key, it shows models 24 and 23 (Page Up
#    twice) and model 0 again (Page Down twice): the references;
#  - Page Down starts the helmet's (model 1's) long load, and while it loads Page Up three times and
#    F twice: the picture must settle on model 23 with its floor;
#  - Page Up starts model 22's load, and Page Down twice goes on while it loads: model 24.
# Each settled picture must be nearer its model's reference than any other reference
# (tests/capture/check_paging.py).
#
#   viewer_paging_test.sh <project root> <capture program>
#
# With BRV_KEEP_CAPTURES set to a folder, the capture and its frames go there too
# (production0-paging.avi, production0-paging.frames).
set -uo pipefail

# shellcheck source=tools/drive_program.sh
source "$1/tools/drive_program.sh"
# shellcheck source=tests/capture/viewer_frames.sh
source "$1/tests/capture/viewer_frames.sh"
on_private_display 320x180

root=$1
program=$2
# Frames after the last key's frame before the picture counts as settled.
settle=4

# The models whose load has begun so far.
loads_begun() {
  grep -c "Loading model " capture.log
}

# Waits until more than $1 model loads have begun (up to 5 s: the key lands a frame or two later).
wait_for_load() {
  for _ in $(seq 1 100); do
    [ "$(loads_begun)" -gt "$1" ] && return 0
    kill -0 "$PROGRAM_PID" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

# settled <label> <model>: the picture settles, and its frame is noted as showing the model.
settled() {
  local frame
  frame=$(($(frames_written) + settle))
  # A model's load holds a frame for a while.
  wait_for_frames $((frame + 1)) 180 || fail "the viewer stopped before \"$1\" settled"
  echo "$1 $2 $frame" >>frames.txt
}

# slowly <label> <model> <key>: a key, then the picture settles.
slowly() {
  xdotool key --clearmodifiers "$3"
  settled "$1" "$2"
}

# while_loading <label> <model> <key> <keys...>: the first key starts a model's load; the others
# are typed while it loads.
while_loading() {
  local label=$1 model=$2 first=$3 before
  shift 3
  before=$(loads_begun)
  xdotool key --clearmodifiers "$first"
  # No load: the viewer is not on the model the keys so far asked for; the pictures will show it.
  wait_for_load "$before" || echo "no model loaded after \"$first\" ($label)"
  xdotool key --clearmodifiers --delay 40 "$@"
  settled "$label" "$model"
}

enter_work_folder "$root"
: >frames.txt
start_viewer "$program"

slowly reference 24 Prior
slowly reference 23 Prior
xdotool key --clearmodifiers Next
slowly reference 0 Next
while_loading "paged-during-the-helmet's-load" 23 Next Prior Prior Prior f f
while_loading "paged-during-model-22's-load" 24 Prior Next Next
end_viewer
if [ -n "${BRV_KEEP_CAPTURES:-}" ]; then
  cp frames.txt "$BRV_KEEP_CAPTURES/production0-paging.frames" && cp "$capture" "$BRV_KEEP_CAPTURES/production0-paging.avi"
fi
/usr/bin/python3 "$root/tests/capture/check_paging.py" "$capture" frames.txt || fail "the settled pictures"
echo "PASSED: viewer paging"
