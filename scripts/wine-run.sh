#!/usr/bin/env bash
# Runs a Windows program in the build tree's Wine prefix (CTest's cross-compiling emulator).
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
[ -f "$WINEPREFIX/.tessaron-ready" ] || "$here/wine-prefix.sh" || exit 1
exec wine "$@"
