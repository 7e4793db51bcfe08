#!/usr/bin/env bash
# Runs the state fuzzer from the seeds here (the hang-* inputs once froze the reader).
#   run-state-fuzzer.sh <fuzzer binary> [runs] [seconds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/run-fuzzer.sh" "$1" "$here/seeds" "$here/state.dict" "${2:-20000}" "${3:-60}"
