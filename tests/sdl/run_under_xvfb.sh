#!/usr/bin/env bash
# Runs the SDL test program on its own virtual X display. A loaded X server
# now and then never puts a freshly mapped window on screen; the tests that
# read the screen back then fail through no fault of the program. Such a run
# is repeated once, for the failed tests only, on a new server.
set -u
program="$1"
shift
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
xvfb-run -a -s "-screen 0 1024x768x24" "$program" "$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] && exit 0
failed=$(sed -n 's/^\[  FAILED  \] \([A-Za-z0-9_/.]*\).*/\1/p' "$log" | sort -u | paste -sd: -)
[ -n "$failed" ] || exit "$status"
echo "run_under_xvfb: retrying once on a new X server: $failed"
exec xvfb-run -a -s "-screen 0 1024x768x24" "$program" "$@" --gtest_filter="$failed"
