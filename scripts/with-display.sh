#!/usr/bin/env bash
# Runs a command with an X display for tests that open windows: the caller's own display
# when there is one, otherwise a private Xvfb server.
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1024x768x24" "$@"
