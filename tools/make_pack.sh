#!/usr/bin/env bash
# Writes data.brv in the current folder: runs a pack-writing build of the program (data-file mode
# 2) on a private X display, presses Run in its set-up dialog, and ends it with Escape once the
# pack is written (right after everything is loaded).
#
#   tools/make_pack.sh <pack-writing program>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${BRV_PRIVATE_DISPLAY:-}" ]; then
  export BRV_PRIVATE_DISPLAY=1
  exec xvfb-run --auto-servernum --server-args="-screen 0 1280x720x24" bash "$0" "$@"
fi

program=$1
# shellcheck source=tools/drive_program.sh
source "$here/drive_program.sh"

rm -f data.brv
start_program "$program" make_pack.log
press_run_in_dialog
for _ in $(seq 1 600); do
  if [ -s data.brv ] || ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
    break
  fi
  sleep 0.1
done
sleep 0.5
press_in_window Escape || true
wait_for_exit 60 || true
if [ ! -s data.brv ]; then
  echo "No data.brv was written; the program said:" >&2
  cat make_pack.log >&2
  exit 1
fi
rm -f make_pack.log
echo "Wrote data.brv ($(stat -c %s data.brv) bytes)"
