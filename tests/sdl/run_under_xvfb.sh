#!/usr/bin/env bash
# Runs the SDL test program on its own virtual X display.
#
# The server runs with -noreset. By default an X server resets itself each
# time its last client disconnects, and every test closes its SDL video (and
# so its X connection) at the end; a test that connects while the server is
# still resetting is turned away, SDL then falls back to its "offscreen"
# driver and the backend rightly refuses to start. On a loaded machine that
# reset is slow enough to lose the next test's connection now and then.
#
# A run that still fails is repeated once, for the failed tests only, on a
# new server; the retry is said in the output, and in $ZARBO_XVFB_NOTE (a
# file) when that is set, so that scripts/test can say it after a green run
# too.
set -u
program="$1"
shift
server_args="-screen 0 1024x768x24 -noreset"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
xvfb-run -a -s "$server_args" "$program" "$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] && exit 0
failed=$(sed -n 's/^\[  FAILED  \] \([A-Za-z0-9_/.]*\).*/\1/p' "$log" | sort -u | paste -sd: -)
[ -n "$failed" ] || exit "$status"
note="run_under_xvfb: the SDL tests were retried once on a new X server: $failed"
echo "$note"
xvfb-run -a -s "$server_args" "$program" "$@" --gtest_filter="$failed"
status=$?
if [ "$status" -eq 0 ]; then note="$note (passed on the retry)"; else note="$note (failed again)"; fi
echo "$note"
[ -n "${ZARBO_XVFB_NOTE:-}" ] && echo "$note" >>"$ZARBO_XVFB_NOTE"
exit "$status"
