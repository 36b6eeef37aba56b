#!/usr/bin/env bash
# Writes a data pack from the data/ folder of the current folder: runs a pack-writing build of the
# program (data-file mode 2, whose message boxes print instead of waiting) on a private X display,
# presses Run in its set-up dialog, and ends it with Escape once the pack is written (right after
# everything is loaded).
#
#   tools/make_pack.sh <pack-writing program> [<production> [<pack file>]]
#
# The pack goes to data.brv in the current folder unless a pack file is named. Given its number,
# the production reads its own track files: data/sync_tracker/set<N> when that folder exists (every
# production but the default one, 11, whose files are data/sync_tracker itself).
#
# The program runs in a scratch folder that sees data/; its pack replaces data.brv only when it was
# written whole, so a failed run keeps the previous pack. The program's output is printed when it
# fails and removed with the scratch folder otherwise.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "$#" -lt 1 ] || [ "$#" -gt 3 ]; then
  echo "usage: tools/make_pack.sh <pack-writing program> [<production> [<pack file>]]" >&2
  exit 2
fi
production=${2:-11}
case "$production" in
'' | *[!0-9]*)
  echo "The production must be a number, not \"$production\"" >&2
  exit 2
  ;;
esac
if [ ! -d data ]; then
  echo "No data/ folder in $PWD: run tools/make_pack.sh from the project root." >&2
  exit 1
fi

program=$(realpath "$1")
target=$PWD
pack=$(realpath -m "${3:-data.brv}")
# shellcheck source=tools/drive_program.sh
source "$here/drive_program.sh"
on_private_display 1280x720

enter_production_folder "$target" "$production"
echo "Writing the data pack of production $production: starting the pack writer on a private display"
start_program "$program" make_pack.log
press_run_in_dialog || true
echo "  the pack writer reads every file the production loads (a line every 5 s)"
# The writer logs its summary once the pack file is closed.
started=$SECONDS
said=$SECONDS
for _ in $(seq 1 1200); do
  if grep -qF "Done writing datafile" make_pack.log || ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
    break
  fi
  if [ $((SECONDS - said)) -ge 5 ]; then
    said=$SECONDS
    echo "  still reading after $((SECONDS - started)) s"
  fi
  sleep 0.1
done
grep -qF "Done writing datafile" make_pack.log && echo "  written after $((SECONDS - started)) s; ending the pack writer"
if kill -0 "$PROGRAM_PID" 2>/dev/null; then
  press_in_window Escape || true
fi
wait_for_exit 60 || true
if ! grep -qF "Done writing datafile" make_pack.log || [ ! -s data.brv ]; then
  echo "No data.brv was written; $pack is left as it was. The program said:" >&2
  cat make_pack.log >&2
  exit 1
fi
# Copied beside the old pack first, then renamed over it: the pack is replaced whole or not at all.
cp data.brv "$pack.new"
mv -f "$pack.new" "$pack"
echo "Wrote $pack ($(stat -c %s "$pack") bytes)"
