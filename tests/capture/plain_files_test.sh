#!/usr/bin/env bash
# End to end, the plain-file mode of productions other than the default one: each capture build
# plays from the project's data/ tree as it stands, with its production's own track files
# (data/sync_tracker/set<N>), up to its first captured frame, and Escape ends it. A data tree without
# one of those track files is refused with the file's name.
#
#   plain_files_test.sh <project root> <missing-track production> <production>:<capture program>...
set -uo pipefail

# shellcheck source=tools/drive_program.sh
source "$1/tools/drive_program.sh"
on_private_display 320x180

root=$1
missing_production=$2
shift 2

fail() {
  echo "FAILED: $*"
  echo "--- program output (without the per-frame lines) ---"
  grep -v "Dumped frame\|Frame [0-9]* timing" "$log" 2>/dev/null
  exit 1
}

enter_work_folder "$root"
missing_program=""
for entry in "$@"; do
  production=${entry%%:*}
  program=${entry#*:}
  [ "$production" = "$missing_production" ] && missing_program=$program
  log=$PWD/production$production.log
  start_program "$program" "$log"
  press_run_in_dialog || fail "production $production: no set-up dialog"
  for _ in $(seq 1 1200); do
    grep -q "Dumped frame" "$log" && break
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "production $production ended before its first frame"
    sleep 0.1
  done
  grep -q "Dumped frame" "$log" || fail "production $production: no frame in 120 s"
  press_in_window Escape || fail "production $production: no window for Escape"
  wait_for_exit 60 || fail "production $production did not end on Escape"
  [ "$PROGRAM_STATUS" -eq 0 ] || fail "production $production: exit code $PROGRAM_STATUS"
  rm -f ./*.avi
done
[ -n "$missing_program" ] || fail "no program for production $missing_production"

# The same tree but for one track file of the production's own folder.
tracks=data/sync_tracker/set$missing_production
missing=_cameraFoV.track
[ -f "$root/$tracks/$missing" ] || fail "$root/$tracks has no $missing"
rm data && mkdir -p "$tracks" || exit 1
for entry in "$root"/data/*; do
  [ "$(basename "$entry")" = sync_tracker ] || ln -s "$entry" "data/$(basename "$entry")"
done
for entry in "$root"/data/sync_tracker/*; do
  [ "$(basename "$entry")" = "set$missing_production" ] || ln -s "$entry" "data/sync_tracker/$(basename "$entry")"
done
for entry in "$root/$tracks"/*; do
  [ "$(basename "$entry")" = "$missing" ] || ln -s "$entry" "$tracks/$(basename "$entry")"
done
log=$PWD/missing.log
start_program "$missing_program" "$log"
press_run_in_dialog || fail "no set-up dialog"
wait_for_exit 120 || fail "the program did not end without $tracks/$missing"
[ "$PROGRAM_STATUS" -eq 1 ] || fail "exit code $PROGRAM_STATUS without $tracks/$missing"
grep -qF "Caught Exception in main: Failed to open file $tracks/$missing" "$log" ||
  fail "the missing track file was not named"
echo "PASSED: plain files"
