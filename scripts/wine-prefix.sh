#!/usr/bin/env bash
# Creates the build tree's Wine prefix once (about 20 s), then only checks it.
#   scripts/wine-prefix.sh            create if missing
#   scripts/wine-prefix.sh --start    also start a persistent wineserver and warm it up
#   scripts/wine-prefix.sh --stop     stop this prefix's wineserver
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"

case "${1:-}" in
  --stop)
    [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null || true
    exit 0 ;;
esac

mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
if [ ! -f "$WINEPREFIX/.tessaron-ready" ]; then
  echo "wine-prefix: creating $WINEPREFIX" >&2
  rm -rf "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  # A crash exits instead of waiting on a debugger dialog; GUI code falls back to the
  # null driver where no X server is present.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d 'x11,null' /f >/dev/null 2>&1
  # No window manager runs under Xvfb: unmanaged windows vanish at once instead of after
  # Wine's two-second wait for a manager's answer.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.tessaron-ready"
fi
flock -u 9

if [ "${1:-}" = --start ]; then
  # Neither keeps the caller's output open: a pipe held by wineserver never ends.
  wineserver -p </dev/null >/dev/null 2>&1 || true  # already running for this prefix is fine
  wine wineboot </dev/null >/dev/null 2>&1 || true
fi
