#!/usr/bin/env bash
# Installs what the build needs, builds the VST3 and VST2 modules for Linux and installs them for
# this user (~/.vst3/HVM_Quenta_x64.vst3, ~/.vst/HVM_Quenta_x64.so), then renders a short demo
# through the installed VST3 into quenta-demo.wav.
#   --windows   also cross-build the Windows x64 modules into dist/windows/
set -euo pipefail
source "$(dirname "$0")/common.sh"

windows=0
for arg in "$@"; do
    case "$arg" in
        --windows) windows=1 ;;
        -h|--help) sed -n '2,6p' "$0"; exit 0 ;;
        *) echo "unknown option: $arg" >&2; exit 2 ;;
    esac
done

packages=("${native_packages[@]}")
[ $windows -eq 1 ] && packages+=("${windows_packages[@]}")
install_packages "${packages[@]}"

build="$repo/build/release"
build_native "$build" -DQUENTA_BUILD_TESTS=OFF -DQUENTA_BUILD_BENCHMARKS=OFF

artefacts="$build/plugin/Quenta_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.vst"
rm -rf "$HOME/.vst3/HVM_Quenta_x64.vst3"
cp -R "$artefacts/VST3/HVM_Quenta_x64.vst3" "$HOME/.vst3/"
cp "$artefacts/VST/HVM_Quenta_x64.so" "$HOME/.vst/"
echo "== installed $HOME/.vst3/HVM_Quenta_x64.vst3 and $HOME/.vst/HVM_Quenta_x64.so"

if [ $windows -eq 1 ]; then
    build_windows "$repo/build/windows-release" -DQUENTA_BUILD_TESTS=OFF -DQUENTA_BUILD_BENCHMARKS=OFF
    win="$repo/build/windows-release/plugin/Quenta_artefacts/Release"
    rm -rf "$repo/dist/windows"
    mkdir -p "$repo/dist/windows"
    cp -R "$win/VST3/HVM_Quenta_x64.vst3" "$win/VST/HVM_Quenta_x64.dll" "$repo/dist/windows/"
    echo "== Windows x64 modules in $repo/dist/windows (copy them to Common Files/VST3 and your VST2 folder)"
fi

# The demo run is ours, not the user's: what the plug-in makes on first use (its user preset folder,
# its settings) goes to a home in the build tree.
host=$(find "$build/tools" -type f -name 'quenta-host' -perm -u+x | head -n 1)
vst3="$HOME/.vst3/HVM_Quenta_x64.vst3"
demo_home="$build/demo-home"
mkdir -p "$demo_home"
env HOME="$demo_home" XDG_CONFIG_HOME="$demo_home/.config" XDG_DATA_HOME="$demo_home/.local/share" \
    XDG_CACHE_HOME="$demo_home/.cache" \
    "$host" render "$vst3" --signal demo --seconds 6 --out "$PWD/quenta-demo.wav"
echo "== listen to $PWD/quenta-demo.wav"
