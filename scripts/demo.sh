#!/usr/bin/env bash
# The demo: builds the example product's installer, installs it silently under Wine the
# way a script would, shows what landed on the machine, then uninstalls it silently and
# shows that nothing is left.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
export TESSARON_WIN_BUILD=${TESSARON_WIN_BUILD:-$build/win}
engine=$TESSARON_WIN_BUILD/bin/TessaronSetup.exe
builder=$build/native/bin/tessaron-build
installer=$root/out/HelloSetup.exe
. "$root/scripts/wine-env.sh"
"$root/scripts/wine-prefix.sh"

step() { printf '\n== %s\n' "$*"; }
fail() { echo "demo: $*" >&2; exit 1; }

step "tessaron-build examples/hello/project.toml -o out/HelloSetup.exe"
mkdir -p "$root/out"
"$builder" "$root/examples/hello/project.toml" -o "$installer" --engine "$engine" --quiet || fail "the build failed"
ls -l "$installer" | awk '{print "  " $5 " bytes  " $9}'

step "HelloSetup.exe /silent"
err=$(mktemp)
wine "$installer" /silent 2>"$err"
code=$?
wineserver -w
echo "  exit code: $code (an installation run always ends with 1)"
[ -s "$err" ] && { echo "  standard error:"; sed 's/\r$//; s/^/    /' "$err"; }
rm -f "$err"
[ "$code" -eq 1 ] || fail "expected exit code 1"

location=$(wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Hello' /v InstallLocation 2>/dev/null \
  | sed -n 's/.*REG_SZ *//p' | tr -d '\r')
[ -n "$location" ] || fail "the product is not registered"
folder=$(winepath -u "$location" 2>/dev/null)

step "installed into $location"
(cd "$folder" && find . -type f | sort | sed 's|^\./|  |')

step "registered as Hello (HKLM\\...\\Uninstall\\Hello)"
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Hello' 2>/dev/null \
  | tr -d '\r' | grep -E 'DisplayName|DisplayVersion|Publisher|InstallLocation|UninstallString' | sed 's/^ */  /'

key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Hello'
# The registered command names the uninstaller in quotes: "<folder>\uninstall.exe" /u:"Hello".
uninstaller=$(wine reg query "$key" /v UninstallString 2>/dev/null \
  | sed -n 's/.*REG_SZ *"\([^"]*\)".*/\1/p' | tr -d '\r')
[ -n "$uninstaller" ] || fail "the registration names no uninstaller"

step "uninstall.exe /silent /u:\"Hello\""
err=$(mktemp)
# /silent on the command line: no question, no box, no window, whatever the product says.
wine "$uninstaller" /silent '/u:Hello' 2>"$err"
code=$?
# The uninstaller removes itself and its emptied folders through a script that starts when
# it ends; wineserver -w waits for that script too.
wineserver -w
echo "  exit code: $code (an uninstallation run always ends with 0)"
[ -s "$err" ] && { echo "  standard error:"; sed 's/\r$//; s/^/    /' "$err"; }
rm -f "$err"
[ "$code" -eq 0 ] || fail "expected exit code 0"

step "nothing left"
if [ -e "$folder" ]; then
  (cd "$folder" && find . | sort | sed 's|^\./|  left: |')
  fail "$location is still there"
fi
echo "  $location: gone"
wine reg query "$key" >/dev/null 2>&1 && fail "the product is still registered"
echo "  $key: gone"

echo
echo "demo: done"
