#!/usr/bin/env bash
# Runs inside xvfb-run: starts the window manager named by $1 ("none" for
# none), the program (trace to trace.txt) and the driver with the steps $2,
# then waits for the program to end. The folder is the current directory.
#   play_in_window.sh <window manager> <steps> <zarbo> <x_driver>
set -u
wm="$1" steps="$2" zarbo="$3" driver="$4"
wm_pid=""
if [ "$wm" != none ]; then
  "$wm" >wm.log 2>&1 &
  wm_pid=$!
  # The window manager has taken the screen once it owns the root window's
  # substructure; a window mapped before that would not be managed.
  "$driver" wm || exit 1
fi
"$zarbo" 2>trace.txt &
game=$!
"$driver" play "$steps" "$game" trace.txt . >driver.log 2>&1
driven=$?
if [ "$driven" -ne 0 ]; then
  kill "$game" 2>/dev/null
fi
wait "$game"
status=$?
[ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
cat driver.log
echo "play_in_window: driver $driven, program $status"
[ "$driven" -eq 0 ] && [ "$status" -eq 0 ]
