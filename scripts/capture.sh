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
# The program writes into its working folder: a scratch folder inside the target folder, so that
# the files are moved there by a rename however large they are.
scratch=$(mktemp -d "$folder/.capture-set$production.XXXXXX")
at_exit 'rm -rf "$scratch"'
cd "$scratch"
ln -s "$root/data" data

echo "Capturing production $production at $size (a line every 30 s; Ctrl+C stops it)"
start_program "$program" capture.log
# Ctrl+C ends this script; the program, started in the background, would play on.
at_exit 'kill "$PROGRAM_PID" 2>/dev/null || true'
press_run_in_dialog || { echo "The set-up dialog did not show; the program said:" >&2; cat capture.log >&2; exit 1; }
started=$SECONDS
while kill -0 "$PROGRAM_PID" 2>/dev/null; do
  sleep 1
  if [ $(((SECONDS - started) % 30)) -eq 0 ]; then
    frames=$(grep -c "Dumped frame" capture.log || true)
    echo "  $frames frames ($((frames / 30)) s of video) after $((SECONDS - started)) s"
  fi
done
wait_for_exit 1 || true
if [ "$PROGRAM_STATUS" -ne 0 ]; then
  echo "The capture failed (exit code $PROGRAM_STATUS); the program said:" >&2
  grep -v "Dumped frame\|Frame [0-9]* timing" capture.log >&2
  exit 1
fi
shopt -s nullglob
files=(*.avi)
if [ "${#files[@]}" -eq 0 ]; then
  echo "The program wrote no AVI file; it said:" >&2
  grep -v "Dumped frame\|Frame [0-9]* timing" capture.log >&2
  exit 1
fi
frames=$(grep -c "Dumped frame" capture.log || true)
echo "Captured $frames frames ($((frames / 30)) s) of production $production at $size in $((SECONDS - started)) s:"
for file in "${files[@]}"; do
  mv -f "$file" "$folder/$file"
  echo "  $folder/$file ($(stat -c %s "$folder/$file") bytes)"
done
mv -f capture.log "$folder/capture-set$production.log"
echo "The program's log: $folder/capture-set$production.log"
