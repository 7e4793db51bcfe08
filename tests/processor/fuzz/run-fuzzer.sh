#!/usr/bin/env bash
# Runs a fuzzer from its seeds for a fixed number of inputs or a time, whichever ends first
# (seeded, so a run can be repeated), in a scratch corpus under the fuzzer's build folder. Every
# input has five seconds: a hang fails like a crash, a sanitizer report or a failed check, and
# leaves the input beside the corpus.
#   run-fuzzer.sh <fuzzer binary> <seed folder> <dictionary> [runs] [seconds]
set -euo pipefail
fuzzer=$(realpath "$1")
seeds=$(realpath "$2")
dict=$(realpath "$3")
runs=${4:-20000}
seconds=${5:-60}
work="$(dirname "$fuzzer")/$(basename "$fuzzer")-run"

rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
cp "$seeds"/* "$work/corpus/"

cd "$work"
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    "$fuzzer" -seed=1 -runs="$runs" -max_total_time="$seconds" -max_len=8192 -timeout=5 \
    -dict="$dict" -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$work/corpus"
