#!/usr/bin/env bash
# Prepares a Debian 12 machine (as root) for building and testing Tessaron Setup.
# Idempotent: on a ready machine it only checks and returns within seconds.
#   scripts/bootstrap.sh [BUILD_DIR]     (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$root/build}
export DEBIAN_FRONTEND=noninteractive

packages=(
  g++-mingw-w64-i686-posix mingw-w64-tools
  wine wine32:i386 wine64
  xvfb xauth imagemagick
  liblzma-dev libtomlplusplus-dev
  googletest cmake ninja-build dpkg-dev
  clang libclang-rt-14-dev
  osslsigncode openssl
  nsis msitools wixl
  fonts-dejavu-core
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing_packages() {
  local p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || echo "$p"
  done
}

ensure_i386() {
  dpkg --print-foreign-architectures | grep -qx i386 && return 1
  as_root dpkg --add-architecture i386
}

# Debian 12 ships deb822 sources without deb-src; apt-get source needs them.
ensure_deb_src() {
  if grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return 1
  fi
  local main=/etc/apt/sources.list.d/debian.sources
  if [ -f "$main" ]; then
    sed -E 's/^Types:.*/Types: deb-src/' "$main" | as_root tee /etc/apt/sources.list.d/tessaron-deb-src.sources >/dev/null
  else
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
      | as_root tee /etc/apt/sources.list.d/tessaron-deb-src.list >/dev/null
  fi
}

need_update=0
ensure_i386 && need_update=1
ensure_deb_src && need_update=1
mapfile -t missing < <(missing_packages)
xz_cache=$build_dir/cache/xz-src
if [ ${#missing[@]} -gt 0 ] || [ ! -d "$xz_cache/src" ]; then
  need_update=1
fi

if [ $need_update -eq 1 ]; then
  echo "bootstrap: apt-get update"
  as_root apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "bootstrap: installing ${missing[*]}"
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# liblzma for the engine is cross-built from Debian's own xz-utils source; fetching the
# source is done once into the build tree's cache, the build itself is driven by CMake.
if [ ! -d "$xz_cache/src" ]; then
  echo "bootstrap: fetching the xz-utils source"
  rm -rf "$xz_cache.tmp" && mkdir -p "$xz_cache.tmp"
  (cd "$xz_cache.tmp" && apt-get source -qq --only-source xz-utils >/dev/null 2>&1)
  src=$(find "$xz_cache.tmp" -maxdepth 1 -mindepth 1 -type d -name 'xz-utils-*' | head -n 1)
  [ -n "$src" ] || { echo "bootstrap: apt-get source xz-utils gave no source tree" >&2; exit 1; }
  mkdir -p "$xz_cache"
  mv "$src" "$xz_cache/src"
  rm -rf "$xz_cache.tmp"
fi

echo "bootstrap: ready"
