#!/usr/bin/env bash
# Cross-builds static libpng and libjpeg for Windows x64 from Debian's own source packages, with the
# project's mingw-w64 toolchain, into the prefix given as $1. Debian's JUCE uses the system image
# libraries and Debian ships no mingw builds of these two.
set -euo pipefail

prefix=$(realpath -m "$1")
here=$(cd "$(dirname "$0")/.." && pwd)
toolchain="$here/cmake/toolchain-mingw-w64-x86_64.cmake"

if [ -f "$prefix/lib/libpng.a" ] && [ -f "$prefix/lib/libjpeg.a" ] && [ -f "$prefix/include/jpegint.h" ]; then
    exit 0
fi

work="$prefix/src"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
# The source packages of this system's Debian release, through a package list of our own under
# $work: the system's apt sources and state are neither read nor changed, and no root is needed.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
if [ -z "$codename" ]; then
    echo "build-mingw-deps: /etc/os-release names no release (VERSION_CODENAME)" >&2
    exit 1
fi
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
for suite in "$codename" "$codename-updates"; do
    echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian $suite main"
done >"$work/sources.list"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
apt_private=(-o Dir::Etc::SourceList="$work/sources.list" -o Dir::Etc::SourceParts="$work/apt/none"
             -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache"
             -o Debug::NoLocking=1 -o APT::Sandbox::User="$(id -un)")
apt-get "${apt_private[@]}" -qq update
apt-get "${apt_private[@]}" -qq source --download-only libpng1.6 libjpeg-turbo >/dev/null
for dsc in libpng1.6_*.dsc libjpeg-turbo_*.dsc; do
    dpkg-source --no-check -x "$dsc" >/dev/null
done

common=(-G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON)

png_src=$(find "$work" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)
cmake -S "$png_src" -B "$work/build-png" "${common[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON \
    -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include >/dev/null
cmake --build "$work/build-png" >/dev/null
cmake --install "$work/build-png" >/dev/null

jpeg_src=$(find "$work" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)
cmake -S "$jpeg_src" -B "$work/build-jpeg" "${common[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF -DREQUIRE_SIMD=OFF >/dev/null
cmake --build "$work/build-jpeg" >/dev/null
cmake --install "$work/build-jpeg" >/dev/null
# JUCE compiles its JPEG reader with JPEG_INTERNALS, which needs the library's private header too.
cp "$jpeg_src/jpegint.h" "$prefix/include/"

# libjpeg-turbo names its static library libjpeg.a; libpng's is libpng16.a plus a libpng.a link.
[ -f "$prefix/lib/libpng.a" ] || cp "$prefix/lib/libpng16.a" "$prefix/lib/libpng.a"
rm -rf "$work"
