#!/usr/bin/env bash
# End to end, a whole production: the capture build plays the production from its data pack on a
# small private X display. The capture has the music's length x 30 frames with the music as its
# audio, and every scene shows: a frame in the middle of each first-slot scene's time is not black
# and differs from the other scenes' frames, and a scene of a later slot (or the overlay) changes
# the image where its slot takes it (tests/capture/check_scenes.py).
#
#   production_test.sh <project root> <capture program> <pack-writing program> <production> <title>
#                      <music audio> <tempo: note data .mid or BPM> <scene count>
#
# With BRV_KEEP_CAPTURES set to a folder, a capture that passes is moved there as production<N>.avi
# (for tools/contact_sheet.sh: the contact sheets under docs/ show the tests' captures).
set -uo pipefail

# shellcheck source=tools/drive_program.sh
source "$1/tools/drive_program.sh"
on_private_display 320x180

root=$1
program=$2
pack_writer=$3
production=$4
title=$5
audio=$6
tempo=$7
scenes=$8
tracks=$root/data/sync_tracker
# The log stays in the folder the test started in, for the allocation check (check_allocations.py).
kept_log=$PWD/production$production.log
rm -f "$kept_log"
[ -d "$tracks/set$production" ] && tracks=$tracks/set$production
case "$tempo" in
*.mid) tempo=$root/$tempo ;;
esac

fail() {
  echo "FAILED: $*"
  echo "--- program output (without the per-frame lines) ---"
  grep -v "Dumped frame" capture.log 2>/dev/null
  exit 1
}

enter_work_folder "$root"
bash "$root/tools/make_pack.sh" "$pack_writer" "$production" >pack.log 2>&1 || { cat pack.log; fail "no data pack"; }
# Only the pack from here on: the data tree is out of reach.
rm data

start_program "$program" capture.log
press_run_in_dialog || fail "no set-up dialog"
wait_for_exit 600 || fail "the capture did not end"
[ "$PROGRAM_STATUS" -eq 0 ] || fail "exit code $PROGRAM_STATUS"
cp capture.log "$kept_log"
capture="$title.01.avi"
[ -f "$capture" ] || fail "no $capture"

/usr/bin/python3 "$root/tests/capture/check_capture.py" "$capture" "$root/$audio" capture.log 320 180 ||
  fail "the capture file"
/usr/bin/python3 "$root/tests/capture/check_scenes.py" "$capture" "$tracks" "$tempo" "$scenes" ||
  fail "the scenes"
if [ -n "${BRV_KEEP_CAPTURES:-}" ]; then
  mv "$capture" "$BRV_KEEP_CAPTURES/production$production.avi" || fail "could not keep the capture"
fi
echo "PASSED: production $production"
