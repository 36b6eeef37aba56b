#!/usr/bin/env bash
# End to end: the capture build plays the production on a small private X display (its one display
# mode becomes the capture size), writes the AVI file, and the file is read back: the frame count
# is the music's length x 30, rate and sizes are right, the audio is the decoded music, and the
# log's per-frame audio sums are those of the file's audio. The music is the production's own, cut
# to its first 6 seconds, so that the sanitizer build gets through it quickly (the whole
# production is played by production_test.sh).
#
#   capture_test.sh <project root> <capture program>
set -uo pipefail

# shellcheck source=tools/drive_program.sh
source "$1/tools/drive_program.sh"
on_private_display 256x144

root=$1
program=$2

fail() {
  echo "FAILED: $*"
  echo "--- program output (without the per-frame lines) ---"
  grep -v "Dumped frame" capture.log 2>/dev/null
  exit 1
}

enter_work_folder_own_music "$root" || fail "no copy of the production's data"
music=data/scenes/quorl2025/music/holmgard-forever.mp3
ffmpeg -loglevel error -i "$root/$music" -t 6 -c:a libmp3lame -b:a 128k -y "$music" || fail "no test music"

start_program "$program" capture.log
press_run_in_dialog || fail "no set-up dialog"
wait_for_exit 300 || fail "the capture did not end"
[ "$PROGRAM_STATUS" -eq 0 ] || fail "exit code $PROGRAM_STATUS"
for line in "] Dumping to video file ZAG - Kjelhus.01.avi" "]   Finished dumping, quit event posted" \
            "] Finished AVI writing"; do
  grep -qF -- "$line" capture.log || fail "\"$line\" not in the log"
done
[ "$(grep -c "] Dumping to video file" capture.log)" -eq 1 ] || fail "more than one capture file named"
[ -f "ZAG - Kjelhus.01.avi" ] || fail "no ZAG - Kjelhus.01.avi"
[ ! -e "ZAG - Kjelhus.02.avi" ] || fail "a second file for a short capture"

/usr/bin/python3 "$root/tests/capture/check_capture.py" "ZAG - Kjelhus.01.avi" \
  data/scenes/quorl2025/music/holmgard-forever.mp3 capture.log 256 144 || fail "the capture file"
echo "PASSED: capture"
