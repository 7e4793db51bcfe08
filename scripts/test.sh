#!/usr/bin/env bash
# Installs what the tests need, builds the Linux modules, the tests, tools and benchmarks, cross-builds
# the Windows x64 modules, and runs every test: natively, under wine for the Windows modules, the
# thread-sanitizer build of the concurrency tests, the fuzzers of the readers of outside XML, and the
# GUI tests under the address and undefined-behaviour sanitizers.
# First of all, the code's format.
set -euo pipefail
source "$(dirname "$0")/common.sh"

install_packages "${native_packages[@]}" "${windows_packages[@]}" "${test_packages[@]}"

# The sources keep the format of .clang-format; a change that does not fails here, before any build.
(cd "$repo" && git ls-files -z '*.cpp' '*.h' ':!:resources/*' | xargs -0 clang-format --dry-run --Werror)

build_windows "$repo/build/windows"
build_native "$repo/build/linux" -DQUENTA_WINDOWS_BUILD_DIR="$repo/build/windows"

ctest --test-dir "$repo/build/linux" -j "$jobs" --output-on-failure --timeout 900 -LE gui-desktop

# GUI tests that need real windows (keyboard focus, menus, tooltips, mouse): on a virtual display.
xvfb-run -a ctest --test-dir "$repo/build/linux" -j "$jobs" --output-on-failure --timeout 300 -L gui-desktop

# The unit tests again, built with ThreadSanitizer: the framework's, engine's and processor's thread
# crossings are exercised by their stress tests.
cmake -S "$repo" -B "$repo/build/tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENTA_TSAN=ON \
    -DQUENTA_BUILD_BENCHMARKS=OFF
cmake --build "$repo/build/tsan" -j "$jobs" --target quenta_unit_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir "$repo/build/tsan" -j "$jobs" --output-on-failure --timeout 900 -LE 'plugin|wine'

# The readers of XML from outside (plug-in state, user presets, preset packs, shared settings) under
# libFuzzer: built with clang and the address and undefined-behaviour sanitizers, each run for a
# fixed number of inputs or a minute, whichever ends first, five seconds at most per input.
cmake -S "$repo" -B "$repo/build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUENTA_ASAN=ON -DQUENTA_FUZZ=ON \
    -DQUENTA_BUILD_BENCHMARKS=OFF \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
cmake --build "$repo/build/fuzz" -j "$jobs" --target quenta_state_fuzzer quenta_settings_fuzzer \
    quenta_user_preset_fuzzer quenta_preset_pack_fuzzer
fuzz="$repo/build/fuzz/tests"
run_fuzzer="$repo/tests/processor/fuzz/run-fuzzer.sh"
xml_dict="$repo/tests/presets/fuzz/xml.dict"
"$repo/tests/processor/fuzz/run-state-fuzzer.sh" "$fuzz/processor/quenta_state_fuzzer" 20000 60
"$run_fuzzer" "$fuzz/presets/quenta_user_preset_fuzzer" "$repo/tests/presets/fuzz/user-seeds" "$xml_dict" 20000 60
"$run_fuzzer" "$fuzz/presets/quenta_preset_pack_fuzzer" "$repo/tests/presets/fuzz/pack-seeds" "$xml_dict" 20000 60
"$run_fuzzer" "$fuzz/processor/quenta_settings_fuzzer" "$repo/tests/processor/fuzz/settings-seeds" "$xml_dict" 20000 60

# The GUI tests again in that build, under the address and undefined-behaviour sanitizers: a
# widget, menu, dialog or rendering that outlives what it points to fails here even where the
# optimised build happens not to crash. Only these binaries are built in it, hence the filter.
cmake --build "$repo/build/fuzz" -j "$jobs" --target foundation_gui_tests foundation_gui_desktop_tests \
    attachment_tests preset_bar_tests preset_bar_desktop_tests preset_menu_window_tests visualisation_tests editor_tests \
    editor_desktop_tests editor_focus_tests
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir "$repo/build/fuzz" -j "$jobs" --output-on-failure --timeout 900 -E '_NOT_BUILT$' \
    -LE 'plugin|wine|bench|gui-desktop'
xvfb-run -a ctest --test-dir "$repo/build/fuzz" -j "$jobs" --output-on-failure --timeout 300 -E '_NOT_BUILT$' \
    -L gui-desktop
