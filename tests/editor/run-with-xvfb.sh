#!/bin/sh
# Runs a test program on its own virtual X server (Debian's xvfb-run), so that editors can
# open without a display; without xvfb-run the program runs as it is and uses $DISPLAY.
if command -v xvfb-run >/dev/null 2>&1; then
	exec xvfb-run -a -s "-screen 0 1024x768x24" "$@"
fi
exec "$@"
