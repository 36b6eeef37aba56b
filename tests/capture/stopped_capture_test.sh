#!/usr/bin/env bash
# Captures that end early keep what they captured. Each is read back with ffprobe and ffmpeg, which
# count the video frames and the audio that play, against the frames the program's log says it
# wrote ("Dumped frame" lines, each with its samples):
#   - Ctrl+C on the capture command (SIGINT to its process group, as a terminal sends it): the
#     program finishes its file; every frame written plays; the command names the file and the log
#     in the folder given, says the capture is partial, prints no shell errors and exits with 130.
#   - SIGKILL of the program: nothing is finished, yet the file plays up to at most a second (30
#     frames) before the kill.
#   - A file size limit that runs out (ulimit -f with SIGXFSZ ignored: writes fail with EFBIG, as on
#     a full disk): the command ends at once with exit code 1 and the program's message, which says
#     how many frames were kept; those frames play.
# Production 11 at 160x90 from the plain files of data/; each capture stops after a few dozen frames.
#
#   stopped_capture_test.sh <project root> <capture program of production 11>
set -uo pipefail
root=$(realpath "$1")
program=$(realpath "$2")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
capture_name="ZAG - Kjelhus.01.avi"

fail() {
  echo "FAILED: $*"
  exit 1
}

# Waits up to 300 s until the log names at least $2 written frames; fails when the program or the
# command ($3) ended before.
wait_for_frames() {
  local log=$1 frames=$2 pid=$3 count
  for _ in $(seq 1 3000); do
    count=$(grep -c "Dumped frame" "$log" 2>/dev/null)
    [ "${count:-0}" -ge "$frames" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "it ended before $frames frames were written"
    sleep 0.1
  done
  fail "no $frames frames within 300 s"
}

frames_written() { grep -c "Dumped frame" "$1"; }
# Sample frames (stereo) of the audio the log says was written.
samples_written() { grep -o "wrote [0-9]* samples" "$1" | awk '{ sum += $2 } END { print sum / 2 }'; }
frames_that_play() {
  ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$1"
}
samples_that_play() { ffmpeg -v error -i "$1" -map 0:a:0 -f s16le - | wc -c | awk '{ print $1 / 4 }'; }

# Runs the capture command in a session of its own with SIGINT at its default, as a terminal starts
# a command; its output goes to $1/said.txt and its process id to COMMAND_PID.
start_command() {
  local folder=$1
  mkdir -p "$folder"
  CAPTURE_PROGRAM=$program setsid env --default-signal=INT bash "$root/scripts/capture.sh" 11 160x90 "$folder" \
    >"$folder.said" 2>&1 &
  COMMAND_PID=$!
}

# Waits up to $2 s for the command; sets COMMAND_STATUS.
wait_for_command() {
  local seconds=$1
  for _ in $(seq 1 $((seconds * 10))); do
    if ! kill -0 "$COMMAND_PID" 2>/dev/null; then
      wait "$COMMAND_PID"
      COMMAND_STATUS=$?
      return 0
    fi
    sleep 0.1
  done
  kill -KILL -- "-$COMMAND_PID" 2>/dev/null
  fail "the command did not end within $seconds s; it said: $(cat "$folder.said")"
}

said_has() { grep -qF -- "$2" "$1.said" || fail "the command did not say \"$2\"; it said: $(cat "$1.said")"; }

# Figures of a stopped capture: "<frames written> <frames that play> <samples written> <samples that play>".
figures() {
  local log=$1 file=$2
  echo "$(frames_written "$log") $(frames_that_play "$file") $(samples_written "$log") $(samples_that_play "$file")"
}

echo "--- Ctrl+C ---"
folder=$out/interrupted
start_command "$folder"
wait_for_frames "$folder/capture-set11.log" 45 "$COMMAND_PID"
kill -INT -- "-$COMMAND_PID"
wait_for_command 120
cat "$folder.said"
[ "$COMMAND_STATUS" -eq 130 ] || fail "exit code $COMMAND_STATUS, not 130"
said_has "$folder" "The capture is partial: stopped by Ctrl+C after"
said_has "$folder" "  $folder/$capture_name ("
said_has "$folder" "The program's log: $folder/capture-set11.log"
! grep -q "line [0-9]*:\|pop_var_context" "$folder.said" || fail "the shell's own errors were printed"
grep -qF "Finished AVI writing" "$folder/capture-set11.log" || fail "the program did not finish its file"
# The file and the log, in the folder itself: nothing left in a hidden one.
[ "$(find "$folder" -mindepth 1 | wc -l)" -eq 2 ] || fail "more in $folder than the capture and its log"
read -r written plays samples playing < <(figures "$folder/capture-set11.log" "$folder/$capture_name")
echo "Ctrl+C: $written frames written, $plays play; $samples sample frames written, $playing play"
[ "$plays" -eq "$written" ] || fail "$plays of $written frames play"
[ "$playing" -eq "$samples" ] || fail "$playing of $samples sample frames play"

echo "--- SIGKILL ---"
(
  # shellcheck source=tools/drive_program.sh
  source "$root/tools/drive_program.sh"
  on_private_display 160x90
  folder=$out/killed
  mkdir -p "$folder" && cd "$folder" || exit 1
  ln -s "$root/data" data
  start_program "$program" capture.log
  press_run_in_dialog || fail "no set-up dialog; the program said: $(cat capture.log)"
  wait_for_frames capture.log 75 "$PROGRAM_PID"
  kill -KILL "$PROGRAM_PID"
  wait_for_exit 30
  [ "$PROGRAM_STATUS" -eq 137 ] || fail "exit code $PROGRAM_STATUS, not 137"
  read -r written plays samples playing < <(figures capture.log "$capture_name")
  echo "SIGKILL: $written frames written, $plays play; $samples sample frames written, $playing play"
  [ "$plays" -le "$written" ] && [ "$plays" -ge $((written - 30)) ] || fail "$plays of $written frames play"
  [ "$playing" -le "$samples" ] && [ "$playing" -ge $((samples - 30 * 1470)) ] ||
    fail "$playing of $samples sample frames play"
) || exit 1

echo "--- file size limit ---"
folder=$out/full
(
  # About 50 frames of 160 x 90 with their audio.
  ulimit -f 2500
  trap '' XFSZ
  start_command "$folder"
  started=$SECONDS
  wait_for_command 300
  echo "$COMMAND_STATUS $((SECONDS - started))" >"$out/full.status"
) || exit 1
read -r status seconds <"$out/full.status"
cat "$folder.said"
[ "$status" -eq 1 ] || fail "exit code $status, not 1"
said_has "$folder" "Failed to write avi frame"
said_has "$folder" "  $folder/$capture_name ("
said_has "$folder" "The program's log: $folder/capture-set11.log"
kept=$(grep -o "The capture kept [0-9]* frames" "$folder.said" | head -n 1 | awk '{ print $4 }')
[ -n "$kept" ] || fail "the message does not say how many frames were kept"
read -r written plays samples playing < <(figures "$folder/capture-set11.log" "$folder/$capture_name")
echo "File size limit: $written frames written, $plays play ($kept kept, says the message);" \
  "$samples sample frames written, $playing play"
[ "$plays" -eq "$written" ] && [ "$plays" -eq "$kept" ] || fail "$plays of $written frames play, $kept kept"
[ "$playing" -eq "$samples" ] || fail "$playing of $samples sample frames play"
echo "PASSED: stopped captures"
