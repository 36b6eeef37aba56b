# Functions that drive the program through its set-up dialog and window on an X display, with
# xdotool. Sourced by tools/make_pack.sh and the program's end-to-end tests.
#
#   on_private_display <W>x<H>          starts a private Xvfb display of that size for the rest of
#                                       the script (and the scripts it runs); stopped at exit
#   at_exit <command>                   runs the command when the script ends (in order)
#   start_program <binary> <log file> [<error file>]
#                                       starts it in the background (standard error into the log,
#                                       or into the error file) and waits until it shows a window
#                                       or ends; sets PROGRAM_PID
#   enter_work_folder <project root>    moves to a fresh folder (removed at exit) that sees data/
#   enter_production_folder <project root> <production>
#                                       the same, where data/sync_tracker holds the production's own
#                                       track files (data/sync_tracker/set<N> for all but production 11),
#                                       for a pack-writing build, which records them under those names
#                                       (a plain-file build finds data/sync_tracker/set<N> itself)
#   enter_work_folder_own_music <project root>
#                                       the same, with its own copies of the track files and of the
#                                       default production's music folder, for a test to change
#   press_in_dialog <keys...>           waits for the set-up dialog and types keys into it
#   press_run_in_dialog                 presses Run through its mnemonic, which works wherever the
#                                       dialog has put the focus
#   press_in_window <keys...>           types keys into the program's window
#   wait_for_exit <seconds>             waits for the program; sets PROGRAM_STATUS (124 on timeout)

_exit_steps=()
# No function-local variables here: a shell that a signal ends inside a function cannot unwind
# them in its exit trap (bash: "pop_var_context: head of shell_variables not a function context").
_run_exit_steps() {
  for _exit_step in "${_exit_steps[@]}"; do
    eval "$_exit_step"
  done
}

at_exit() {
  _exit_steps+=("$1")
  trap _run_exit_steps EXIT
}

# Xvfb picks a free display number itself and writes it once it accepts connections (-displayfd):
# choosing the number from lock files races with a server of the previous test that is still going
# away. The server is waited for at exit, so the next test never meets it.
# It never resets (-noreset): by default it tears down and rebuilds its screens and keymap each time
# its last client leaves, which is between any two programs of a test.
# A program started as soon as the display's number was out once found no screen, so a client
# must be served first. Waits up to 30 s.
_wait_for_display_answer() {
  for _ in $(seq 1 600); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    kill -0 "$_xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "Xvfb on $DISPLAY does not answer" >&2
  exit 1
}

# Xvfb ends with status 0 when it is stopped; any other status means it failed on its own, and what
# it said is shown.
_stop_private_display() {
  kill "$_xvfb_pid" 2>/dev/null
  wait "$_xvfb_pid" 2>/dev/null
  _xvfb_status=$?
  if [ "$_xvfb_status" -ne 0 ] && [ "$_xvfb_status" -ne 143 ]; then
    echo "Xvfb on ${DISPLAY:-its display} failed (status $_xvfb_status); it said:" >&2
    cat "$_xvfb_log" >&2
  fi
  rm -f "$_xvfb_log"
}

on_private_display() {
  local size=$1 number_file
  [ -z "${BRV_PRIVATE_DISPLAY:-}" ] || return 0
  number_file=$(mktemp)
  _xvfb_log=$(mktemp)
  # In a session of its own: the X server ends on SIGINT whatever the shell set, and a terminal's
  # Ctrl+C, which reaches the whole foreground process group, must leave the display to the
  # program while it finishes its files.
  setsid Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$number_file" 2>"$_xvfb_log" &
  _xvfb_pid=$!
  at_exit _stop_private_display
  for _ in $(seq 1 600); do
    if grep -q '^[0-9][0-9]*$' "$number_file"; then
      export DISPLAY=":$(cat "$number_file")" BRV_PRIVATE_DISPLAY=1
      unset XAUTHORITY
      rm -f "$number_file"
      _wait_for_display_answer
      return 0
    fi
    kill -0 "$_xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$number_file"
  echo "Xvfb did not start" >&2
  exit 1
}

# Twice, the program found no X display on a private display that had just answered, and no cause
# was found; a program that ends so is started once more, since what the tests check comes later.
start_program() {
  local attempt errors=${3:-$2}
  for attempt in 1 2; do
    if [ "$errors" = "$2" ]; then
      "$1" >"$2" 2>&1 &
    else
      "$1" >"$2" 2>"$errors" &
    fi
    PROGRAM_PID=$!
    _wait_for_window_or_exit
    if [ "$attempt" -eq 1 ] && ! kill -0 "$PROGRAM_PID" 2>/dev/null &&
      grep -qF "No X display is available" "$errors" && xdotool getdisplaygeometry >/dev/null 2>&1; then
      wait "$PROGRAM_PID"
      echo "The program found no X display on $DISPLAY, which answers; it is started again." >&2
      continue
    fi
    return 0
  done
}

_wait_for_window_or_exit() {
  for _ in $(seq 1 600); do
    xdotool search --onlyvisible --pid "$PROGRAM_PID" >/dev/null 2>&1 && return 0
    kill -0 "$PROGRAM_PID" 2>/dev/null || return 0
    sleep 0.1
  done
}

# The id of the program's newest visible window, waiting up to 60 s for one.
find_window() {
  local id=""
  for _ in $(seq 1 600); do
    id=$(xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null | tail -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
      return 1
    fi
    sleep 0.1
  done
  return 1
}

press_keys() {
  local id=$1
  shift
  xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
  sleep 0.3
  xdotool key --clearmodifiers "$@"
}

enter_work_folder() {
  work=$(mktemp -d)
  at_exit 'rm -rf "$work"'
  cd "$work" || exit 1
  ln -s "$1/data" data
}

# A data/ of links to the project's data/ entries, but for the track folder.
_link_data_except_tracks() {
  local root=$1 entry
  rm data && mkdir data || exit 1
  for entry in "$root"/data/*; do
    [ "$(basename "$entry")" = sync_tracker ] || ln -s "$entry" "data/$(basename "$entry")"
  done
}

enter_production_folder() {
  local root=$1 production=$2
  enter_work_folder "$root"
  if [ -d "$root/data/sync_tracker/set$production" ]; then
    _link_data_except_tracks "$root"
    ln -s "$root/data/sync_tracker/set$production" data/sync_tracker
  fi
}

enter_work_folder_own_music() {
  local root=$1 entry
  enter_work_folder "$root"
  rm data && mkdir -p data/scenes/quorl2025 || exit 1
  for entry in "$root"/data/*; do
    case "$(basename "$entry")" in
    scenes | sync_tracker) ;;
    *) ln -s "$entry" "data/$(basename "$entry")" ;;
    esac
  done
  for entry in "$root"/data/scenes/quorl2025/*; do
    [ "$(basename "$entry")" = music ] || ln -s "$entry" "data/scenes/quorl2025/$(basename "$entry")"
  done
  cp -r "$root/data/sync_tracker" data/ && cp -r "$root/data/scenes/quorl2025/music" data/scenes/quorl2025/
}

press_in_dialog() {
  local id
  id=$(find_window) || return 1
  # The dialog builds its controls after it maps; give it a moment to take the focus.
  sleep 0.5
  press_keys "$id" "$@"
}

press_in_window() {
  local id
  id=$(find_window) || return 1
  press_keys "$id" "$@"
}

wait_for_exit() {
  local seconds=$1
  for _ in $(seq 1 $((seconds * 10))); do
    if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
      wait "$PROGRAM_PID"
      PROGRAM_STATUS=$?
      return 0
    fi
    sleep 0.1
  done
  kill -9 "$PROGRAM_PID" 2>/dev/null
  wait "$PROGRAM_PID" 2>/dev/null
  PROGRAM_STATUS=124
  return 1
}

press_run_in_dialog() {
  press_in_dialog alt+r
}
