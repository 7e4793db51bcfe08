#!/usr/bin/env bash
# Usage: scripts/test.sh [--stage NAME]... [--help]
#
# Installs the Debian packages the tests need (through sudo when not root), then runs these stages,
# in this order; --stage runs only the ones named (repeat it, or give a comma list), each with the
# builds it needs:
#   format         the sources keep the format of .clang-format (clang-format --dry-run --Werror)
#   build          cross-builds the Windows x64 modules (build/windows), builds the Linux tree
#                  (build/linux: modules, tests, tools, benchmarks)
#   native         the Linux tests, the modules in the headless host, each benchmark briefly
#   wine           the Windows modules, host and settings peer under wine
#   desktop        the GUI tests that need real windows, on a virtual display (xvfb-run)
#   tsan           the unit tests built with ThreadSanitizer (build/tsan)
#   fuzz           a bounded libFuzzer run on each reader of outside XML: plug-in state, user
#                  presets, preset packs, shared settings (build/fuzz: clang, address and
#                  undefined-behaviour sanitizers)
#   sanitizer-gui  the GUI test binaries (ctest label gui) in that build, under the same sanitizers
# It ends with one line per stage and its time. Every test runs with a scratch home inside the
# build tree. QUENTA_JOBS sets the parallel jobs (default: the number of cores).
set -euo pipefail
source "$(dirname "$0")/common.sh"

all_stages=(format build native wine desktop tsan fuzz sanitizer-gui)

usage() { sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"; }

stages=()
while [ $# -gt 0 ]; do
    case "$1" in
        -h|--help) usage; exit 0 ;;
        --stage|--stage=*)
            if [ "$1" = --stage ]; then
                [ $# -ge 2 ] || { echo "--stage needs a name (${all_stages[*]})" >&2; exit 2; }
                names=$2; shift
            else
                names=${1#--stage=}
            fi
            IFS=, read -r -a named <<<"$names"
            for name in "${named[@]}"; do
                if [[ " ${all_stages[*]} " != *" $name "* ]]; then
                    echo "unknown stage: $name (${all_stages[*]})" >&2
                    exit 2
                fi
                stages+=("$name")
            done
            ;;
        *) echo "unknown option: $1 (see --help)" >&2; exit 2 ;;
    esac
    shift
done
wanted() { [ ${#stages[@]} -eq 0 ] || [[ " ${stages[*]} " == *" $1 "* ]]; }

install_packages "${native_packages[@]}" "${windows_packages[@]}" "${test_packages[@]}"

linux="$repo/build/linux"
windows="$repo/build/windows"
fuzz_build="$repo/build/fuzz"

# Each build once per run, by the first stage that needs it.
windows_built=0 linux_configured=0 linux_built=0 fuzz_configured=0
need_windows() {
    [ $windows_built -eq 1 ] || { build_windows "$windows"; windows_built=1; }
}
configure_linux() {
    [ $linux_configured -eq 1 ] && return 0
    cmake -S "$repo" -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENTA_WINDOWS_BUILD_DIR="$windows"
    linux_configured=1
}
need_linux() {
    [ $linux_built -eq 1 ] && return 0
    configure_linux
    cmake --build "$linux" -j "$jobs"
    linux_built=1
}
configure_fuzz() {
    [ $fuzz_configured -eq 1 ] && return 0
    cmake -S "$repo" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUENTA_ASAN=ON -DQUENTA_FUZZ=ON \
        -DQUENTA_BUILD_BENCHMARKS=OFF \
        -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
    fuzz_configured=1
}

stage_format() {
    # A change that breaks the format fails here, before any build.
    (cd "$repo" && git ls-files -z '*.cpp' '*.h' ':!:resources/*' | xargs -0 clang-format --dry-run --Werror)
}

stage_build() {
    need_windows
    need_linux
}

stage_native() {
    need_linux
    ctest --test-dir "$linux" -j "$jobs" --output-on-failure --timeout 900 -LE 'gui-desktop|wine'
}

stage_wine() {
    need_windows
    # The wine tests are defined by the Linux tree's configuration, which knows the cross build.
    configure_linux
    ctest --test-dir "$linux" -j "$jobs" --output-on-failure --timeout 900 -L wine
}

stage_desktop() {
    # Keyboard focus, menus, tooltips, the mouse: real windows, on a virtual display.
    need_linux
    xvfb-run -a ctest --test-dir "$linux" -j "$jobs" --output-on-failure --timeout 300 -L gui-desktop
}

stage_tsan() {
    # The framework's, engine's and processor's thread crossings, exercised by their stress tests.
    cmake -S "$repo" -B "$repo/build/tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENTA_TSAN=ON \
        -DQUENTA_BUILD_BENCHMARKS=OFF
    cmake --build "$repo/build/tsan" -j "$jobs" --target quenta_unit_tests
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
        ctest --test-dir "$repo/build/tsan" -j "$jobs" --output-on-failure --timeout 900 -LE 'plugin|wine'
}

stage_fuzz() {
    # Each fuzzer runs for a fixed number of inputs or a minute, whichever ends first, five seconds
    # at most per input.
    configure_fuzz
    cmake --build "$fuzz_build" -j "$jobs" --target quenta_state_fuzzer quenta_settings_fuzzer \
        quenta_user_preset_fuzzer quenta_preset_pack_fuzzer
    local bin="$fuzz_build/tests"
    local run_fuzzer="$repo/tests/processor/fuzz/run-fuzzer.sh"
    local xml_dict="$repo/tests/presets/fuzz/xml.dict"
    "$repo/tests/processor/fuzz/run-state-fuzzer.sh" "$bin/processor/quenta_state_fuzzer" 20000 60
    "$run_fuzzer" "$bin/presets/quenta_user_preset_fuzzer" "$repo/tests/presets/fuzz/user-seeds" "$xml_dict" 20000 60
    "$run_fuzzer" "$bin/presets/quenta_preset_pack_fuzzer" "$repo/tests/presets/fuzz/pack-seeds" "$xml_dict" 20000 60
    "$run_fuzzer" "$bin/processor/quenta_settings_fuzzer" "$repo/tests/processor/fuzz/settings-seeds" "$xml_dict" 20000 60
}

stage_sanitizer_gui() {
    # A widget, menu, dialog or rendering that outlives what it points to fails here even where the
    # optimised build happens not to crash. quenta_gui_tests builds every binary labelled gui.
    configure_fuzz
    cmake --build "$fuzz_build" -j "$jobs" --target quenta_gui_tests
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    ctest --test-dir "$fuzz_build" -j "$jobs" --output-on-failure --timeout 900 -L '^gui$' -LE gui-desktop
    xvfb-run -a ctest --test-dir "$fuzz_build" -j "$jobs" --output-on-failure --timeout 300 -L '^gui$' -L gui-desktop
}

# One line per stage at the end, also when a stage fails.
summary=()
current=""
started=0
report() {
    local status=$?
    [ -n "$current" ] && summary+=("$(printf '%-14s %6d s  FAILED' "$current" $((SECONDS - started)))")
    if [ ${#summary[@]} -gt 0 ]; then
        echo "== stages"
        printf '%s\n' "${summary[@]}"
    fi
    exit $status
}
trap report EXIT

for stage in "${all_stages[@]}"; do
    wanted "$stage" || continue
    echo "== stage $stage"
    current=$stage
    started=$SECONDS
    "stage_${stage//-/_}"
    summary+=("$(printf '%-14s %6d s' "$stage" $((SECONDS - started)))")
    current=""
done
