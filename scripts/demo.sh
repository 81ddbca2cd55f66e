#!/usr/bin/env bash
# The demo: runs the bare engine under Wine the way a user or a script would, and shows
# what it answers.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
export TESSARON_WIN_BUILD=${TESSARON_WIN_BUILD:-$build/win}
engine=$TESSARON_WIN_BUILD/bin/TessaronSetup.exe
. "$root/scripts/wine-env.sh"
"$root/scripts/wine-prefix.sh"

echo "== TessaronSetup.exe /silent (the bare engine carries no installation data)"
err=$(mktemp)
wine "$engine" /silent 2>"$err"
code=$?
wineserver -w
echo "exit code: $code"
echo "standard error:"
sed 's/\r$//; s/^/  /' "$err"
rm -f "$err"
[ "$code" -eq 1 ] || { echo "demo: expected exit code 1" >&2; exit 1; }
echo "demo: done"
