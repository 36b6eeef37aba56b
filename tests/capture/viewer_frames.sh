# What the viewer's end-to-end tests share, sourced after tools/drive_program.sh: the capture's
# progress read from its log (capture.log in the work folder), the failure report, and the start
# and the end of the capture program.
#
#   frames_written             the number of frames written so far: the capture's next frame index
#   wait_for_frames <n> [s]    waits until at least n frames are written (up to s seconds, 120 by
#                              default); fails when the program ends first
#   fail <message>             reports the failure with the program's output and ends the test
#   start_viewer <program>     starts the capture program in the work folder, presses Run and
#                              waits for its first frames with its window focused
#   end_viewer                 ends it with Escape and checks that it ended well and wrote its
#                              capture, whose name it sets in `capture`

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

start_viewer() {
  start_program "$1" capture.log
  press_run_in_dialog || fail "no set-up dialog"
  # Once frames come, the dialog has gone: the newest window is the viewer's.
  wait_for_frames 10 || fail "no frames"
  local window
  window=$(find_window) || fail "no window"
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  sleep 0.3
}

end_viewer() {
  press_in_window Escape || fail "no window for Escape"
  wait_for_exit 60 || fail "the viewer did not end on Escape"
  [ "$PROGRAM_STATUS" -eq 0 ] || fail "exit code $PROGRAM_STATUS"
  capture="Internal debug.01.avi"
  [ -f "$capture" ] || fail "no $capture"
}
