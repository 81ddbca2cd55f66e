#!/usr/bin/env bash
# A signed product end to end: a throwaway certificate authority and code-signing
# certificate made here with openssl, an installer built and signed by the builder (with
# and without an uninstaller icon), installed silently under Wine; osslsigncode must accept
# the installer and the uninstaller the installation left, against that authority only.
# The installed uninstaller then removes the product when started with its switch quoted
# whole, as Wine's launcher quotes an argument with spaces.
# Arguments: the native builder, the engine, the source folder.
set -u
builder=$1 engine=$2 source=$3
. "$source/scripts/wine-env.sh"
[ -f "$WINEPREFIX/.tessaron-ready" ] || "$source/scripts/wine-prefix.sh" || exit 1

mkdir -p "$TESSARON_WIN_BUILD/test-data"
work=$(mktemp -d "$TESSARON_WIN_BUILD/test-data/signed.XXXXXX") || exit 1
drive=$WINEPREFIX/drive_c
folders=()
cleanup() {
  rm -rf "$work"
  for f in "${folders[@]}"; do rm -rf "$drive/$f"; done
}
trap cleanup EXIT
status=0
fail() { echo "FAILED: $*" >&2; status=1; }

cat >"$work/ext.cnf" <<'CNF'
[req]
distinguished_name=dn
[dn]
[ca]
basicConstraints=critical,CA:TRUE
keyUsage=critical,keyCertSign
[signer]
basicConstraints=CA:FALSE
keyUsage=critical,digitalSignature
extendedKeyUsage=codeSigning
CNF
export TESSARON_SIGNED_TEST_PASSWORD="pass with spaces & 100%"
(
  cd "$work" &&
  openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 \
    -subj "/CN=Tessaron Test CA" -config ext.cnf -extensions ca &&
  openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr \
    -subj "/CN=Tessaron Test Signer" -config ext.cnf &&
  openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
    -out signer.pem -extfile ext.cnf -extensions signer &&
  openssl pkcs12 -export -out signer.p12 -inkey signer.key -in signer.pem \
    -passout env:TESSARON_SIGNED_TEST_PASSWORD
) >/dev/null 2>&1 || { echo "FAILED: openssl could not make the test certificates" >&2; exit 1; }

verify() { osslsigncode verify -CAfile "$work/ca.pem" -in "$1" >"$work/verify.txt" 2>&1 || { cat "$work/verify.txt" >&2; return 1; }; }

for variant in icon plain; do
  product="Signed Test $variant $$"
  folder="tessaron-signed-$variant-$$"
  folders+=("$folder")
  project=$work/$variant
  mkdir -p "$project"
  echo "signed $variant" >"$project/readme.txt"
  icon_line=""
  [ "$variant" = icon ] && icon_line="uninstaller-icon = '$source/src/resources/engine.ico'"
  cat >"$project/project.toml" <<TOML
[product]
name = "$product"
version = "1.0"
[install]
folder = 'C:\\$folder'
uninstall-subfolder = "uninstall"
$icon_line
[options]
create-uninstaller = true
[signing]
pkcs12 = '$work/signer.p12'
password-env = "TESSARON_SIGNED_TEST_PASSWORD"
description = "$product"
[[files]]
source = "readme.txt"
time = 2024-05-01T12:00:00
TOML
  for n in 1 2; do
    SOURCE_DATE_EPOCH=1700000000 "$builder" "$project/project.toml" -o "$project/Setup$n.exe" \
      --engine "$engine" --quiet || fail "$variant: the build failed"
  done
  cmp -s "$project/Setup1.exe" "$project/Setup2.exe" || fail "$variant: two builds differ"
  verify "$project/Setup1.exe" || fail "$variant: the installer's signature"
  "$builder" inspect "$project/Setup1.exe" >/dev/null || fail "$variant: inspect refused the signed installer"

  "$source/scripts/wine-run.sh" "$project/Setup1.exe" /silent
  uninstaller="$drive/$folder/uninstall/uninstall.exe"
  [ -f "$drive/$folder/readme.txt" ] || fail "$variant: the installation wrote nothing"
  if [ -f "$uninstaller" ]; then
    verify "$uninstaller" || fail "$variant: the installed uninstaller's signature"
  else
    fail "$variant: no uninstaller at $uninstaller"
  fi

  "$source/scripts/wine-run.sh" "$uninstaller" "/u:$product" /silent
  for _ in $(seq 1 40); do
    [ -e "$drive/$folder" ] || break
    sleep 0.5
  done
  [ -e "$drive/$folder" ] && fail "$variant: the uninstaller left $drive/$folder"
done
[ $status -eq 0 ] && echo "signed installers and uninstallers verified"
exit $status
