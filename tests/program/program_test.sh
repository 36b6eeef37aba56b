#!/usr/bin/env bash
# End-to-end tests of the real program on a private X display (Xvfb), driven with xdotool.
#
#   program_test.sh <case> <project root> <plain-files program> <pack-writing program> <pack-reading program>
#
# Cases: quit, play, escape, pack, pack-failure, missing-track, postproc, signals, no-display,
# missing-pack.
set -uo pipefail

# shellcheck source=tools/drive_program.sh
source "$2/tools/drive_program.sh"
on_private_display 1280x720

case_name=$1
root=$2
plain_program=$3
writer_program=$4
reader_program=$5

enter_work_folder "$root"

fail() {
  echo "FAILED: $*"
  echo "--- program output ---"
  cat "$work"/*.log 2>/dev/null
  exit 1
}

expect_status() {
  [ "$PROGRAM_STATUS" -eq "$1" ] || fail "exit code $PROGRAM_STATUS, expected $1"
}

expect_log() {
  grep -qF -- "$2" "$1" || fail "\"$2\" not in $1"
}

# The track files as the test's own copies; data/ links to the project's other entries.
use_own_tracks() {
  rm data && mkdir data || exit 1
  for entry in "$root"/data/*; do
    [ "$(basename "$entry")" = sync_tracker ] || ln -s "$entry" "data/$(basename "$entry")"
  done
  cp -r "$root/data/sync_tracker" data/ || fail "no track files"
}

# Makes a track hold one value from row 0 on.
set_track() {
  /usr/bin/python3 -c '
import struct, sys
with open("data/sync_tracker/_" + sys.argv[1] + ".track", "wb") as track:
    track.write(struct.pack("<iifb", 1, 0, float(sys.argv[2]), 0))' "$1" "$2" || fail "track edit"
}

# The brightest pixel of the middle of the screen now.
brightest_now() {
  ffmpeg -loglevel error -f x11grab -video_size 640x360 -i "${DISPLAY}+320,180" -frames:v 1 \
    -f rawvideo -pix_fmt gray - 2>/dev/null | /usr/bin/python3 -c '
import sys, numpy
data = numpy.frombuffer(sys.stdin.buffer.read(), dtype=numpy.uint8)
print(int(data.max()) if data.size else 0)'
}

# The darkest pixel of the middle of the screen now.
darkest_now() {
  ffmpeg -loglevel error -f x11grab -video_size 640x360 -i "${DISPLAY}+320,180" -frames:v 1 \
    -f rawvideo -pix_fmt gray - 2>/dev/null | /usr/bin/python3 -c '
import sys, numpy
data = numpy.frombuffer(sys.stdin.buffer.read(), dtype=numpy.uint8)
print(int(data.min()) if data.size else 0)'
}

# Waits up to 60 s for the loading screen to show (the middle of the screen lights up), then for
# it to go for good. The screen can go dark for a moment while loading goes on (between loads, at
# the end of the hold), and Escape held then ends the program with 1: only 2 s of darkness in a
# row count as gone. Time is measured, not polls counted: on a loaded machine a poll takes long.
# A program that ends on its own after the screen showed has left it too.
wait_for_loading_screen() {
  local seen=0 dark_since="" brightest now
  for _ in $(seq 1 240); do
    brightest=$(brightest_now)
    now=${EPOCHREALTIME/./}
    if [ "$brightest" -gt 40 ]; then
      seen=1
      dark_since=""
    elif [ "$seen" = 1 ] && [ "$brightest" -lt 10 ]; then
      dark_since=${dark_since:-$now}
      [ $((now - dark_since)) -ge 2000000 ] && return 0
    fi
    if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
      [ "$seen" = 1 ] && return 0
      break
    fi
    sleep 0.25
  done
  [ "$seen" = 1 ] || fail "the loading screen never showed"
  fail "the loading screen never went"
}

case "$case_name" in
quit)
  start_program "$plain_program" quit.log
  press_in_dialog Escape || fail "no set-up dialog"
  wait_for_exit 30 || fail "the program did not end"
  expect_status 0
  expect_log quit.log "] Bye!"
  ;;
play)
  # Plays the whole production from loose files and ends with the music. No scene is selected, so
  # the frames after the loading screen are dark.
  use_own_tracks
  set_track ActiveScene1st -1
  start_program "$plain_program" play.log
  press_run_in_dialog || fail "no set-up dialog"
  wait_for_loading_screen
  wait_for_exit 120 || fail "the program did not end with the music"
  expect_status 0
  ;;
escape)
  # Without an audio device (SDL is asked for one that does not exist) the music plays silently,
  # and the log says so once. No scene is selected, so the frames after the loading screen are dark.
  use_own_tracks
  set_track ActiveScene1st -1
  SDL_AUDIODRIVER=no-such-driver start_program "$plain_program" escape.log
  press_run_in_dialog || fail "no set-up dialog"
  wait_for_loading_screen
  press_in_window Escape || fail "no program window"
  wait_for_exit 30 || fail "Escape did not end the program"
  expect_status 0
  [ "$(grep -c "the music plays silently" escape.log)" -eq 1 ] || fail "the silent music was not named once"
  ;;
pack)
  # A pack-writing build writes data.brv; a pack-reading build plays from it without data/.
  "$root/tools/make_pack.sh" "$writer_program" >pack.log 2>&1 || fail "no pack written"
  mkdir player && mv data.brv player/ && cd player || exit 1
  start_program "$reader_program" ../reader.log
  press_run_in_dialog || fail "no set-up dialog"
  wait_for_exit 120 || fail "the pack-reading program did not end with the music"
  expect_status 0
  ;;
pack-failure)
  # A writer that fails (a track file is missing) reports at once, keeps the previous pack and
  # leaves nothing of its own behind.
  rm data && mkdir data || exit 1
  for entry in "$root"/data/*; do
    [ "$(basename "$entry")" = sync_tracker ] || ln -s "$entry" "data/$(basename "$entry")"
  done
  cp -r "$root/data/sync_tracker" data/ && rm data/sync_tracker/_cameraFoV.track || fail "track edit"
  echo "previous pack" >data.brv
  started=$SECONDS
  if "$root/tools/make_pack.sh" "$writer_program" >pack.log 2>&1; then
    fail "make_pack.sh succeeded without a track file"
  fi
  [ $((SECONDS - started)) -lt 45 ] || fail "the failure took $((SECONDS - started)) s to show"
  expect_log pack.log "data.brv is left as it was"
  expect_log pack.log "Failed to open file data/sync_tracker/_cameraFoV.track"
  [ "$(cat data.brv)" = "previous pack" ] || fail "the previous data.brv was replaced"
  leftover=$(ls -A | grep -vxE "data|data.brv|pack.log")
  [ -z "$leftover" ] || fail "make_pack.sh left $leftover"
  ;;
missing-track)
  # A pack without one track file ends the run through the fatal exit.
  "$root/tools/make_pack.sh" "$writer_program" >pack.log 2>&1 || fail "no pack written"
  /usr/bin/python3 "$root/tools/pack_edit.py" data.brv --remove data/sync_tracker/_cameraFoV.track || fail "pack edit"
  rm data
  start_program "$reader_program" missing.log
  press_run_in_dialog || fail "no set-up dialog"
  wait_for_exit 60 || fail "the program did not end"
  expect_status 1
  expect_log missing.log "Caught Exception in main: Could not find datafile entry for file data/sync_tracker/_cameraFoV.track"
  ;;
postproc)
  # Tracks that switch the fade effect on at full white: the post-processing chain runs in the
  # frame and reads its parameters from the tracks.
  use_own_tracks
  set_track ppFade 0
  set_track ppFadeValue 1
  start_program "$plain_program" postproc.log
  press_run_in_dialog || fail "no set-up dialog"
  white=0
  for _ in $(seq 1 240); do
    if [ "$(darkest_now)" -gt 240 ]; then
      white=1
      break
    fi
    kill -0 "$PROGRAM_PID" 2>/dev/null || break
    sleep 0.25
  done
  [ "$white" = 1 ] || fail "the faded frame never showed"
  press_in_window Escape || fail "no program window"
  wait_for_exit 30 || fail "Escape did not end the program"
  expect_status 0
  ;;
signals)
  # Ctrl+C (SIGINT) and SIGTERM while the set-up dialog is open end the program at once, by the
  # signal: the shell reports 130 and 143. A script's background job starts with SIGINT ignored,
  # which the program leaves so; a terminal's Ctrl+C meets it at its default, as here.
  printf '#!/bin/sh\nexec env --default-signal=INT,TERM %q\n' "$plain_program" >interruptible
  chmod +x interruptible
  for signal in INT TERM; do
    start_program ./interruptible "signal-$signal.log"
    find_window >/dev/null || fail "no set-up dialog"
    sent=$SECONDS
    kill -s "$signal" "$PROGRAM_PID"
    wait_for_exit 30 || fail "SIG$signal did not end the program"
    [ $((SECONDS - sent)) -le 5 ] || fail "SIG$signal took $((SECONDS - sent)) s to end the program"
    expect_status $((128 + $(kill -l "$signal")))
  done
  # During playback they end the production as closing its window does, with status 0.
  use_own_tracks
  set_track ActiveScene1st -1
  for signal in INT TERM; do
    start_program ./interruptible "playing-$signal.log"
    press_run_in_dialog || fail "no set-up dialog"
    wait_for_loading_screen
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended before SIG$signal"
    sent=$SECONDS
    kill -s "$signal" "$PROGRAM_PID"
    wait_for_exit 30 || fail "SIG$signal did not end the playing program"
    # The music goes on for over 20 s more: an end within 10 s is the signal's.
    [ $((SECONDS - sent)) -le 10 ] || fail "SIG$signal took $((SECONDS - sent)) s to end the playing program"
    expect_status 0
  done
  ;;
no-display)
  # Without an X display the program says so and ends at once.
  env -u DISPLAY "$plain_program" >nodisplay.log 2>&1
  PROGRAM_STATUS=$?
  expect_status 1
  expect_log nodisplay.log "No X display is available"
  expect_log nodisplay.log "scripts/capture.sh records a production into AVI files"
  # Once: the log line, and no message box's printed copy of it.
  [ "$(grep -c "No X display is available" nodisplay.log)" -eq 1 ] || fail "the message was printed more than once"
  ! grep -qF "xvfb-run" nodisplay.log || fail "a virtual display suggested for the dialog"
  ! grep -qF "Assert failed" nodisplay.log || fail "an assertion instead of the reason"
  ;;
missing-pack)
  # A pack-reading build without data.brv names the folder it looked in and how a pack is made.
  start_program "$reader_program" missing-pack.log
  press_run_in_dialog || fail "no set-up dialog"
  wait_for_exit 60 || fail "the program did not end"
  expect_status 1
  expect_log missing-pack.log "Failed to open data file data.brv for reading."
  expect_log missing-pack.log "Looked for it in $work. The pack is written by a pack-writing build"
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
echo "PASSED: $case_name"
