#!/usr/bin/env bash
# End to end, the model viewer (production 0) driven from the keyboard as a user drives it: a
# capture build plays it from the loose files of data/ on a small private X display while keys are
# typed into its window, then Escape ends it. Each key is typed while the capture is at a known
# frame, and the frame a few frames after the key must differ from the one before it by clearly
# more than the same number of frames differ with no key (tests/capture/check_keys.py): model
# cycling through every listed model (Page Down, then back and forth with Page Up, F5 and F6), the
# camera keys, and the display switches (shadows, floor, bounding box, texture debug modes,
# lighting, sky box, help text).
#
# The program's log and the keys that show something for the first time in the run (a model's first
# showing, a camera's, a display switch's first change) stay in the folder the test started in
# (production0.log, production0.first_uses), for the allocation check (check_allocations.py): those
# keys may allocate, for the model's loading or a shader variant's build, where no other frame may.
#
#   viewer_test.sh <project root> <capture program>
#
# With BRV_KEEP_CAPTURES set to a folder, the capture and its keys go there too (production0.avi,
# production0.keys).
set -uo pipefail

# shellcheck source=tools/drive_program.sh
source "$1/tools/drive_program.sh"
# shellcheck source=tests/capture/viewer_frames.sh
source "$1/tests/capture/viewer_frames.sh"
on_private_display 320x180

root=$1
program=$2
kept_log=$PWD/production0.log
kept_first_uses=$PWD/production0.first_uses
rm -f "$kept_log" "$kept_first_uses"
# Frames between a key and the frame it is judged by: the key lands in the next frame.
settle=3

# type_key <label> <xdotool key> [modifier]: types the key between two known frames and notes them;
# a modifier is held down until the frame after the key, as a hand holds it.
last=0
type_key() {
  local label=$1 key=$2 modifier=${3:-} before after
  # Room before the key for a stretch as long as the key's own, with no key in it.
  wait_for_frames $((last + settle + 4)) || fail "the viewer stopped before \"$label\""
  before=$(($(frames_written) - 1))
  if [ -n "$modifier" ]; then
    xdotool keydown "$modifier" key "$key"
    wait_for_frames $(($(frames_written) + 2)) || fail "the viewer stopped during \"$label\""
    xdotool keyup "$modifier"
  else
    xdotool key --clearmodifiers "$key"
  fi
  after=$(($(frames_written) + settle))
  wait_for_frames $((after + 1)) || fail "the viewer stopped after \"$label\""
  echo "$label $before $after" >>keys.txt
  last=$after
}

# type_new_key <label> <xdotool key> [modifier]: as type_key, for a key that shows something the run
# has not shown before; it is noted as a first use too.
type_new_key() {
  type_key "$@"
  tail -n 1 keys.txt >>first_uses.txt
}

enter_work_folder "$root"
: >keys.txt
: >first_uses.txt
start_viewer "$program"
last=$(frames_written)

# Every listed model in turn (models 1 to 24) and round to model 0; on the way, the future car
# (model 18) brings two cameras of its own beside the viewer's prepared one.
for model in $(seq 1 24); do
  type_new_key "model-$model" Next
  if [ "$model" -eq 18 ]; then
    type_new_key "camera-2" 2
    type_new_key "camera-3" 3
    type_key "camera-1" 1
  fi
done
type_key "model-0" Next
type_key "model-24-by-page-up" Prior
type_key "model-0-by-f6" F6
type_key "model-24-by-f5" F5
type_key "model-0-again" F6
# The display switches, on the helmet (model 1), whose textures and emission the debug modes and
# the lighting switch show.
type_key "model-1-again" Next
type_new_key "shadows" k
type_new_key "floor" f
type_new_key "bounding-box" b
type_new_key "texture-debug" t
type_key "texture-debug-off" t shift
type_new_key "lighting" l
type_new_key "sky-box" y
type_new_key "help" h
end_viewer
cp capture.log "$kept_log" && cp first_uses.txt "$kept_first_uses"

if [ -n "${BRV_KEEP_CAPTURES:-}" ]; then
  cp keys.txt "$BRV_KEEP_CAPTURES/production0.keys" && cp "$capture" "$BRV_KEEP_CAPTURES/production0.avi"
fi
/usr/bin/python3 "$root/tests/capture/check_keys.py" "$capture" keys.txt || fail "the keys"
echo "PASSED: viewer keys"
