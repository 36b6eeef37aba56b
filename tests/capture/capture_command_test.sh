#!/usr/bin/env bash
# The capture command as a person runs it (scripts/capture.sh), with a capture program already
# built: production 3, from the plain files of data/ with its own track files, at the capture tests'
# size into a folder of its own. The command presses nothing but Run, names the file it wrote, and
# the file holds the whole production with its music (tests/capture/check_capture.py).
#
#   capture_command_test.sh <project root> <capture program of production 3>
set -uo pipefail
root=$1
program=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
folder=$out/captures
capture="$folder/quenby - round trip.01.avi"

fail() {
  echo "FAILED: $*"
  echo "--- the command said ---"
  cat "$out/said.txt"
  exit 1
}

cd "$out" || exit 1
CAPTURE_PROGRAM=$program timeout 600 bash "$root/scripts/capture.sh" 3 320x180 captures >"$out/said.txt" 2>&1 ||
  fail "the command failed"
grep -qF "  $capture (" "$out/said.txt" || fail "the command did not name $capture"
[ -f "$capture" ] || fail "no $capture"
# Only the files it names: no scratch folder stays behind.
[ "$(find "$folder" -mindepth 1 | wc -l)" -eq 2 ] || fail "more in $folder than the capture and its log"
/usr/bin/python3 "$root/tests/capture/check_capture.py" "$capture" "$root/data/music/Droskel_-_Round_Trip.mp3" \
  "$folder/capture-set3.log" 320 180 || fail "the capture file"
echo "PASSED: capture command"
