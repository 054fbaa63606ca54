#!/usr/bin/env bash
# The web build's tools and libraries. Emscripten, chromium and node come from Debian. The
# C libraries the workbook code uses (zlib, libzip, pugixml, libxlsxwriter), and
# double-conversion for the number texts, come as Debian's
# own source packages, built once with emscripten into $1/deps/prefix: the page runs the
# same readers and writer as the desktop program, not a second copy in JavaScript.
# Usage: web-deps.sh BUILD_WEB_DIR
set -euo pipefail
out=$(realpath -m "${1:-build-web}")
deps="$out/deps"
prefix="$deps/prefix"
toolchain=$(realpath "$(dirname "$0")/../web/cmake/Emscripten.cmake")
export NODE_PATH=/usr/share/nodejs

packages=(emscripten chromium nodejs dpkg-dev libreoffice-calc-nogui unzip)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "The web build needs: sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Node packages come with npm, which Debian ships beside its nodejs and NodeSource inside it.
command -v npm >/dev/null || { [ "$(id -u)" -eq 0 ] && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq npm >/dev/null; }

# Built with every library below; an older prefix without the newest is built again.
[ -f "$prefix/.complete" ] && [ -f "$prefix/lib/libdouble-conversion.a" ] && exit 0

# Source packages need a deb-src line for the release this machine runs.
if ! apt-get source --download-only --print-uris zlib >/dev/null 2>&1; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "The web build needs Debian's source packages: add a deb-src line to apt's sources." >&2
    exit 1
  fi
  # The same mirrors as the binary packages, for the release's own sources (security
  # updates' sources are not needed to build from, and not every mirror serves them).
  . /etc/os-release
  ours=/etc/apt/sources.list.d/kalvoren-web-src.sources
  for f in /etc/apt/sources.list.d/*.sources; do
    if [ -f "$f" ] && [ "$f" != "$ours" ]; then
      awk -v release="$VERSION_CODENAME" 'BEGIN { RS = ""; ORS = "\n\n" }
        /Types: deb/ && !/security/ {
          sub(/Types: deb/, "Types: deb-src"); sub(/Suites: [^\n]*/, "Suites: " release); print
        }' "$f"
    fi
  done > "$ours.new"
  mv "$ours.new" "$ours"
  if [ -f /etc/apt/sources.list ]; then
    grep '^deb ' /etc/apt/sources.list | grep -v security | sed 's/^deb /deb-src /' \
      > /etc/apt/sources.list.d/kalvoren-web-src.list || true
  fi
  apt-get update -qq
fi

rm -rf "$deps/build" "$prefix"
mkdir -p "$deps/src" "$prefix"
cd "$deps/src"
if ! ls -d zlib-*/ pugixml-*/ libzip-*/ libxlsxwriter-*/ double-conversion-*/ >/dev/null 2>&1; then
  rm -rf ./*
  apt-get source --download-only -qq zlib pugixml libzip libxlsxwriter double-conversion 2>/dev/null
  for dsc in *.dsc; do dpkg-source --no-check -x "$dsc" >/dev/null; done
fi

build() {  # build SOURCE_DIR [cmake options...]
  local src=$1
  shift
  cmake -DCMAKE_TOOLCHAIN_FILE="$toolchain" -S "$src" -B "$deps/build/$(basename "$src")" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$deps/build/$(basename "$src")" -j "${JOBS:-2}" >/dev/null
  cmake --install "$deps/build/$(basename "$src")" >/dev/null
}

# zlib's own CMake list wants files that Debian's copy leaves out; its sources build as they are.
zsrc=$(realpath "$(ls -d zlib-*/)")
mkdir -p "$deps/build/zlib" "$prefix/include" "$prefix/lib"
# As zlib's configure sets it up for a system with unistd.h.
sed 's/^#ifdef HAVE_UNISTD_H.*/#if 1/' "$zsrc/zconf.h.in" > "$prefix/include/zconf.h"
cp "$prefix/include/zconf.h" "$zsrc/zconf.h"  # its own sources include the one beside them
cp "$zsrc/zlib.h" "$prefix/include/"
(cd "$deps/build/zlib" && for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback \
  inffast inflate inftrees trees uncompr zutil; do emcc -O2 -I"$prefix/include" -c "$zsrc/$c.c" -o "$c.o" || exit 1; done &&
  emar rcs "$prefix/lib/libz.a" ./*.o)
zlib=(-DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a")
build "$(ls -d pugixml-*/)" -DPUGIXML_BUILD_TESTS=OFF
build "$(ls -d libzip-*/)" "${zlib[@]}" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
  -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
  -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF \
  -DBUILD_DOC=OFF
build "$(ls -d libxlsxwriter-*/)" "${zlib[@]}" -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF \
  -DUSE_SYSTEM_MINIZIP=OFF -DUSE_STANDARD_TMPFILE=ON
# Shortest round-trip digits and correctly rounded reading for the floating-point
# to_chars/from_chars stand-in (platform/web/FloatChars.cpp): musl's printf and strtod
# work in software long double, slow in WebAssembly.
build "$(ls -d double-conversion-*/)" -DBUILD_TESTING=OFF
touch "$prefix/.complete"
