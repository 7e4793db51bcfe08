# Shared by scripts/install.sh and scripts/test.sh: package set-up and the two builds.

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${QUENTA_JOBS:-$(nproc)}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Packages to build and run the Linux modules and the tools.
native_packages=(
    g++ cmake ninja-build pkgconf git ca-certificates
    juce-modules-source fst-dev
    libfreetype-dev libfontconfig-dev libpng-dev libjpeg-dev zlib1g-dev
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libasound2-dev
    fontconfig-config fonts-dejavu-core
)
# Packages for the Windows cross build and for running it under wine.
windows_packages=(
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev debian-archive-keyring wine64 wine xvfb xauth
)
# Packages for the tests and benchmarks.
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth clang libclang-rt-14-dev clang-format
)

install_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "== installing ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

juce_dir() {
    dirname "$(dpkg -L juce-modules-source | grep '/JUCEConfig.cmake$' | head -n 1)"
}

build_native() { # build_native <build dir> [cmake args...]
    local dir=$1; shift
    cmake -S "$repo" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
    cmake --build "$dir" -j "$jobs"
}

build_windows() { # build_windows <build dir> [cmake args...]
    local dir=$1; shift
    export QUENTA_MINGW_DEPS="$dir/mingw-deps"
    "$repo/scripts/build-mingw-deps.sh" "$QUENTA_MINGW_DEPS"
    cmake -S "$repo" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchain-mingw-w64-x86_64.cmake" \
        -DJUCE_DIR="$(juce_dir)" -DQUENTA_MINGW_DEPS="$QUENTA_MINGW_DEPS" "$@"
    cmake --build "$dir" -j "$jobs"
}
