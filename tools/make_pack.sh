#!/usr/bin/env bash
# Writes data.brv in the current folder from its data/ folder: runs a pack-writing build of the
# program (data-file mode 2, whose message boxes print instead of waiting) on a private X display,
# presses Run in its set-up dialog, and ends it with Escape once the pack is written (right after
# everything is loaded).
#
#   tools/make_pack.sh <pack-writing program>
#
# The program runs in a scratch folder that sees data/; its pack replaces data.brv only when it was
# written whole, so a failed run keeps the previous pack. The program's output is printed when it
# fails and removed with the scratch folder otherwise.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "$#" -ne 1 ]; then
  echo "usage: tools/make_pack.sh <pack-writing program>" >&2
  exit 2
fi
if [ ! -d data ]; then
  echo "No data/ folder in $PWD: run tools/make_pack.sh from the project root." >&2
  exit 1
fi

program=$(realpath "$1")
target=$PWD
# shellcheck source=tools/drive_program.sh
source "$here/drive_program.sh"
on_private_display 1280x720

enter_work_folder "$target"
start_program "$program" make_pack.log
press_run_in_dialog || true
# The writer logs its summary once the pack file is closed.
for _ in $(seq 1 1200); do
  if grep -qF "Done writing datafile" make_pack.log || ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
    break
  fi
  sleep 0.1
done
if kill -0 "$PROGRAM_PID" 2>/dev/null; then
  press_in_window Escape || true
fi
wait_for_exit 60 || true
if ! grep -qF "Done writing datafile" make_pack.log || [ ! -s data.brv ]; then
  echo "No data.brv was written; $target/data.brv is left as it was. The program said:" >&2
  cat make_pack.log >&2
  exit 1
fi
# Copied beside the old pack first, then renamed over it: the pack is replaced whole or not at all.
cp data.brv "$target/.data.brv.new"
mv -f "$target/.data.brv.new" "$target/data.brv"
echo "Wrote $target/data.brv ($(stat -c %s "$target/data.brv") bytes)"
