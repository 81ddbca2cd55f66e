#!/usr/bin/env bash
# Photographs the example product's installer for docs/wizard.md: for each of the four page
# styles a copy of examples/hello/project.toml with that style is built, installed through
# its wizard under Wine in a private Xvfb display by the wizard tour program (the wizard
# tests' driver), and uninstalled again. The pictures are reduced to 8-bit palettes and
# written without time stamps, so an unchanged wizard leaves docs/wizard/ unchanged.
#   scripts/screenshots.sh <native build> <win build>
# The Wine prefix is one of its own beside the test prefix, so a test run in the same tree
# is not disturbed; its wineserver is stopped at the end.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)
native=$(cd "$1" && pwd)
export TESSARON_WIN_BUILD=$(cd "$2" && pwd)
export WINEPREFIX=$TESSARON_WIN_BUILD/screenshots-prefix
. "$here/wine-env.sh"
out=$source_dir/docs/wizard
product=Hello
styles=(plain picture-strip header-band white-panel)

if [ "${3:-}" != --inside-display ]; then
  for tool in "$native/bin/tessaron-build" "$TESSARON_WIN_BUILD/bin/TessaronSetup.exe" \
              "$TESSARON_WIN_BUILD/bin/tessaron-wizard-tour.exe"; do
    [ -f "$tool" ] || { echo "screenshots: $tool is missing; run make native win" >&2; exit 1; }
  done
  # Always a private display of a fixed size: the pictures do not depend on the caller's screen.
  exec xvfb-run -a -s "-screen 0 800x600x24" "$0" "$1" "$2" --inside-display
fi

work=$(mktemp -d "$TESSARON_WIN_BUILD/screenshots-work.XXXXXX")
installed=""
cleanup() {
  # A tour that failed halfway may have left the product installed.
  if [ -n "$installed" ]; then
    "$here/wine-run.sh" "$installed" "/u:$product" /silent >/dev/null 2>&1 || true
  fi
  "$here/wine-prefix.sh" --stop
  rm -rf "$work"
}
trap cleanup EXIT
"$here/wine-prefix.sh" --start

mkdir -p "$work/raw"
raw_wine="Z:${work//\//\\}\\raw"
for style in 0 1 2 3; do
  name=${styles[$style]}
  project=$work/$name
  cp -r "$source_dir/examples/hello" "$project"
  # The example's own texts and files; only the page styles change, and each status message
  # stays a moment so that the progress window can be photographed.
  # The raw page options give every page its style (the first two are no page's; the
  # example leaves them 0).
  sed -i -e "s/^greeting-style = .*/ui-options = [0, 0$(printf ', %d' $style $style $style $style $style $style $style $style)]/" \
         -e 's/^start-menu-folder = .*/&\nstatus-message-delay = 1500/' "$project/project.toml"
  "$native/bin/tessaron-build" "$project/project.toml" -o "$project/HelloSetup.exe" \
    --engine "$TESSARON_WIN_BUILD/bin/TessaronSetup.exe" --quiet
  installed=$project/HelloSetup.exe
  "$here/wine-run.sh" "$TESSARON_WIN_BUILD/bin/tessaron-wizard-tour.exe" "Z:${installed//\//\\}" "$raw_wine" "$name"
  "$here/wine-run.sh" "$installed" "/u:$product" /silent || true  # 0, or 1 when nothing was left to remove
  installed=""
  if wine reg query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product" >/dev/null 2>&1; then
    echo "screenshots: $product is still registered after its uninstallation" >&2
    exit 1
  fi
done

mkdir -p "$out"
rm -f "$out"/*.png
for picture in "$work"/raw/*.png; do
  file=$(basename "$picture")
  # The background window looks the same in every style: it is kept once.
  case "$file" in *-Background.png) [ "$file" = picture-strip-Background.png ] || continue; file=Background.png ;; esac
  convert "$picture" -strip -define png:exclude-chunks=date,time -colors 256 "PNG8:$out/$file"
done
echo "screenshots: $(ls "$out"/*.png | wc -l) pictures in $out"
