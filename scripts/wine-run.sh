#!/usr/bin/env bash
# Runs a Windows program in the build tree's Wine prefix (CTest's cross-compiling emulator).
# Its output goes through a file that is followed until the program ends: the desktop
# process that Wine starts behind a program's first window inherits the program's output
# and outlives it, and would otherwise hold CTest's pipe open until its own end.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
[ -f "$WINEPREFIX/.tessaron-ready" ] || "$here/wine-prefix.sh" || exit 1
output=$(mktemp) || exit 1
trap 'rm -f "$output"' EXIT
wine "$@" >"$output" 2>&1 &
program=$!
tail -s 0.1 -n +1 -f --pid="$program" "$output" &
follower=$!
wait "$program"
status=$?
wait "$follower"
exit $status
