#!/usr/bin/env bash
# Captures a production to AVI files with no hand on the set-up dialog: builds the production's
# capture build (plain files of data/, build/capture-set<n>), plays it on a private X display of the
# size asked for, whose one display mode the dialog offers, presses Run, and waits for the end of the
# music. The files (title.01.avi, title.02.avi, ...) and the program's log (capture-set<n>.log) go
# to the folder named, the current one by default, and their names are printed at the end.
#
#   bash scripts/capture.sh [<production> [<width>x<height> [<folder>]]]
#
# The production is 11 and the size 1280x720 unless given. Extra CMake arguments go in
# CAPTURE_CMAKE_ARGS; CAPTURE_PROGRAM names a capture program already built (of the same production,
# in plain-file mode) to play instead of building one.
#
# Ctrl+C (or SIGTERM) stops the capture early: the program is asked to quit, finishes its files, and
# the command names them, says that the capture is partial and exits with 130 (143 for SIGTERM).
# A second Ctrl+C stops the program at once; its files still play up to about a second before.
# When the program fails (a full disk), the command prints what it said, names the files it kept
# and exits with 1. The program never waits on a message box here (BRV_UNATTENDED=1).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: bash scripts/capture.sh [<production> [<width>x<height> [<folder>]]]"

production=${1:-11}
size=${2:-1280x720}
folder=${3:-.}
[ "$#" -le 3 ] || { echo "$usage" >&2; exit 2; }
case "$production" in
'' | *[!0-9]*) echo "The production must be a number, not \"$production\". $usage" >&2; exit 2 ;;
esac
if ! [[ "$size" =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]]; then
  echo "The size must be <width>x<height>, for example 1280x720, not \"$size\". $usage" >&2
  exit 2
fi
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)

program=${CAPTURE_PROGRAM:-}
if [ -z "$program" ]; then
  bash "$root/scripts/install-deps.sh" --play
  build_dir=$root/build/capture-set$production
  # shellcheck disable=SC2086 # the extra arguments are split as a shell splits them
  cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBRV_BUILD_TESTS=OFF -DBRV_BUILD_BENCHMARKS=OFF \
    -DBRV_SCENE_SET="$production" -DBRV_DATA_FILE_MODE=0 -DBRV_AVI_CAPTURE=ON ${CAPTURE_CMAKE_ARGS:-}
  cmake --build "$build_dir" --parallel "$(nproc)" --target brumvale
  program=$build_dir/brumvale
fi
program=$(realpath "$program")

# shellcheck source=tools/drive_program.sh
source "$root/tools/drive_program.sh"
on_private_display "$size"
export BRV_UNATTENDED=1
log="$folder/capture-set$production.log"
# What the program writes to standard error, kept apart from the log in the temporary folder, so
# that its last words reach the terminal even when the capture's folder is on a full disk.
errors=$(mktemp)
at_exit 'rm -f "$errors"'
# The program writes into its working folder: a scratch folder inside the target folder, so that
# the files are moved there by a rename however large they are, whatever ends the capture.
scratch=$(mktemp -d "$folder/.capture-set$production.XXXXXX")
at_exit 'keep_capture_files; rm -rf "$scratch"'
cd "$scratch"
ln -s "$root/data" data

kept_files=()
# Also run at exit, however the command ends (without function-local variables, like the other
# exit steps).
keep_capture_files() {
  for _capture_file in "$scratch"/*.avi; do
    [ -e "$_capture_file" ] || continue
    mv -f "$_capture_file" "$folder/" && kept_files+=("$folder/${_capture_file##*/}")
  done
}

frames_written() { grep -c "Dumped frame" "$log" 2>/dev/null || true; }

# Ctrl+C reaches every process of the terminal's group; the program, started in the background by
# a script, ignores it. The first asks the program to quit (SIGTERM: it finishes its files), the
# second ends it at once.
stop_requests=0
stop_signal=""
request_stop() {
  stop_requests=$((stop_requests + 1))
  stop_signal=${stop_signal:-$1}
  [ -n "${PROGRAM_PID:-}" ] || return 0
  if [ "$stop_requests" -eq 1 ]; then
    echo "Stopping the capture: the program finishes its files (Ctrl+C again stops it at once)"
    kill -TERM "$PROGRAM_PID" 2>/dev/null || true
  else
    kill -KILL "$PROGRAM_PID" 2>/dev/null || true
  fi
}
trap 'request_stop INT' INT
trap 'request_stop TERM' TERM

echo "Capturing production $production at $size (a line every 30 s; Ctrl+C stops it)"
start_program "$program" "$log" "$errors"
# A stop asked for before the program was known reaches it now.
if [ "$stop_requests" -gt 0 ]; then
  stop_requests=0
  request_stop "$stop_signal"
fi
if [ -z "$stop_signal" ] && ! press_run_in_dialog && [ -z "$stop_signal" ]; then
  echo "The set-up dialog did not show; the program said:" >&2
  cat "$errors" "$log" >&2
  exit 1
fi
started=$SECONDS
next_report=$((started + 30))
# The shell reports a background program that a signal ended (a second Ctrl+C) with a line of its
# own on standard error, whenever it notices: standard error is set aside until the program is gone.
exec {shell_errors}>&2 2>/dev/null
while kill -0 "$PROGRAM_PID" 2>/dev/null; do
  # Waited for in the background: a signal ends the wait at once, and the shell reports nothing
  # of a sleep that the terminal's signal ended.
  sleep 1 &
  wait $! || true
  if [ "$SECONDS" -ge "$next_report" ]; then
    next_report=$((next_report + 30))
    frames=$(frames_written)
    echo "  $frames frames ($((frames / 30)) s of video) after $((SECONDS - started)) s"
  fi
done
PROGRAM_STATUS=0
wait "$PROGRAM_PID" || PROGRAM_STATUS=$?
trap - INT TERM
exec 2>&"$shell_errors" {shell_errors}>&-

frames=$(frames_written)
keep_capture_files
# Standard error first: it holds the message of a program that failed even when the log's disk is
# full.
said() {
  cat "$errors"
  grep -v "Dumped frame\|Frame [0-9]* timing\|\] Prepared " "$log"
}
if [ "$PROGRAM_STATUS" -ne 0 ] && [ -z "$stop_signal" ]; then
  echo "The capture failed (exit code $PROGRAM_STATUS) after $frames frames; the program said:" >&2
  said >&2
elif [ -n "$stop_signal" ]; then
  echo "The capture is partial: stopped by $([ "$stop_signal" = INT ] && echo Ctrl+C || echo SIGTERM) after $frames frames ($((frames / 30)) s of video)."
  if ! grep -q "Finished AVI writing" "$log"; then
    echo "The program was stopped before it finished its files: they play up to about a second before the stop."
  fi
elif [ "${#kept_files[@]}" -eq 0 ]; then
  echo "The program wrote no AVI file; it said:" >&2
  said >&2
  exit 1
else
  echo "Captured $frames frames ($((frames / 30)) s) of production $production at $size in $((SECONDS - started)) s:"
fi
if [ "${#kept_files[@]}" -gt 0 ]; then
  [ "$PROGRAM_STATUS" -eq 0 ] && [ -z "$stop_signal" ] || echo "The files kept:"
  for file in "${kept_files[@]}"; do
    echo "  $file ($(stat -c %s "$file") bytes)"
  done
else
  echo "No AVI file was kept."
fi
# The log keeps what the program said on standard error too, after its own lines.
[ ! -s "$errors" ] || cat "$errors" >>"$log" 2>/dev/null || true
echo "The program's log: $log"
if [ -n "$stop_signal" ]; then
  [ "$stop_signal" = INT ] && exit 130
  exit 143
fi
[ "$PROGRAM_STATUS" -eq 0 ] || exit 1
