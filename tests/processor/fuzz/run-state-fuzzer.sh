#!/usr/bin/env bash
# Runs the state fuzzer a fixed number of inputs (seeded, so a run can be repeated) from the seeds
# here, in a scratch corpus under the fuzzer's build folder. A crash, a sanitizer report or a
# failed check ends it with a non-zero status and leaves the input beside the corpus.
#   run-state-fuzzer.sh <fuzzer binary> [runs]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fuzzer=$(realpath "$1")
runs=${2:-20000}
work="$(dirname "$fuzzer")/state-fuzzer-run"

rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
cp "$here"/seeds/* "$work/corpus/"

cd "$work"
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    "$fuzzer" -seed=1 -runs="$runs" -max_total_time=300 -max_len=8192 -timeout=10 \
    -dict="$here/state.dict" -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$work/corpus"
