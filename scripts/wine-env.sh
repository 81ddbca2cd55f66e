# Sourced by the scripts that run Windows programs: one Wine prefix per build tree,
# never ~/.wine, no Mono/Gecko installers, no desktop entries, no debug noise.
: "${TESSARON_WIN_BUILD:=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/win}"
export WINEPREFIX="${WINEPREFIX:-$TESSARON_WIN_BUILD/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"
export WINEARCH=win64
