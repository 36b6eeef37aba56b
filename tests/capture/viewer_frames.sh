# What the viewer's end-to-end tests share, sourced after tools/drive_program.sh: the capture's
# progress read from its log (capture.log in the work folder) and the failure report.
#
#   frames_written             the number of frames written so far: the capture's next frame index
#   wait_for_frames <n> [s]    waits until at least n frames are written (up to s seconds, 120 by
#                              default); fails when the program ends first
#   fail <message>             reports the failure with the program's output and ends the test

fail() {
  echo "FAILED: $*"
  echo "--- program output (without the per-frame lines) ---"
  grep -v "Dumped frame\|Frame [0-9]* timing\|Frame [0-9]* prepared" capture.log 2>/dev/null
  exit 1
}

frames_written() {
  grep -c "Dumped frame" capture.log
}

wait_for_frames() {
  local tenths=$((${2:-120} * 10))
  for _ in $(seq 1 "$tenths"); do
    [ "$(frames_written)" -ge "$1" ] && return 0
    kill -0 "$PROGRAM_PID" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
