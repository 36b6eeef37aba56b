#!/usr/bin/env bash
# Pixel for pixel: the capture build plays a two-second test production (the production's data with
# a short tone for its music and tracks that switch post-processing effects on) on a private
# 160 x 100 display, so that the 16:9 view leaves bars, and chosen frames of the capture are
# compared with reference frames made the same way, byte for byte.
#
#   frames_test.sh <project root> <capture program>            compare with tests/capture/frames
#   frames_test.sh <project root> <capture program> --write    make the reference frames
#
# The tracks (8 rows a beat, 120 beats a minute: a frame is 8/15 of a row): no effect up to row 8,
# Lens alone up to row 16, then Fade, Lens, Film, Kaleidoscope and Noise chained.
set -uo pipefail

# shellcheck source=tools/drive_program.sh
source "$1/tools/drive_program.sh"
on_private_display 160x100

root=$1
program=$2
mode=${3:-compare}
frames=(10 22 45)
fixture="$root/tests/capture/frames"

fail() {
  echo "FAILED: $*"
  echo "--- program output (without the per-frame lines) ---"
  grep -v "Dumped frame" capture.log 2>/dev/null
  exit 1
}

# The production's data with its own music folder and track files.
enter_work_folder_own_music "$root" || fail "no copy of the production's data"
ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=2" -ac 2 -ar 44100 -c:a libmp3lame \
  -y data/scenes/quorl2025/music/holmgard-forever.mp3 || fail "no test music"
/usr/bin/python3 - <<'TRACKS' || fail "track edit"
import struct
STEP = 0
tracks = {
    "ppLens": [(0, -1.0), (8, 1.0)],
    "ppFade": [(0, -1.0), (16, 0.0)],
    "ppFadeValue": [(0, 0.2)],
    "ppFilm": [(0, -1.0), (16, 2.0)],
    "ppFilmFilmgrainAmount": [(0, 0.05)],
    "ppKaleidoscope": [(0, -1.0), (16, 3.0)],
    "ppNoise": [(0, -1.0), (16, 4.0)],
    "ppNoiseAlpha": [(0, 0.1)],
    "ppNoiseTime": [(0, 0.25)],
}
for name, keys in tracks.items():
    with open("data/sync_tracker/_" + name + ".track", "wb") as track:
        track.write(struct.pack("<i", len(keys)))
        for row, value in keys:
            track.write(struct.pack("<ifb", row, value, STEP))
TRACKS

start_program "$program" capture.log
press_run_in_dialog || fail "no set-up dialog"
wait_for_exit 120 || fail "the capture did not end"
[ "$PROGRAM_STATUS" -eq 0 ] || fail "exit code $PROGRAM_STATUS"
capture="ZAG - Kjelhus.01.avi"
[ -f "$capture" ] || fail "no $capture"

# Frame n of the capture as PNG.
extract() {
  ffmpeg -loglevel error -i "$capture" -vf "select=eq(n\\,$1)" -frames:v 1 -y "$2"
}
# The RGB bytes of an image.
rgb() {
  ffmpeg -loglevel error -i "$1" -f rawvideo -pix_fmt rgb24 - | sha256sum
}

status=0
for frame in "${frames[@]}"; do
  extract "$frame" "frame$frame.png" || fail "frame $frame not in the capture"
  if [ "$mode" = --write ]; then
    cp "frame$frame.png" "$fixture/frame$frame.png" || fail "cannot write the fixture"
    continue
  fi
  if [ "$(rgb "frame$frame.png")" != "$(rgb "$fixture/frame$frame.png")" ]; then
    echo "frame $frame differs from its reference"
    status=1
  fi
done
[ "$status" -eq 0 ] || fail "the frames differ"
echo "PASSED: capture frames"
