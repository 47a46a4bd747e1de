#!/usr/bin/env bash
# Builds the configuration fuzzer and runs it for the given number of seconds (60 by default) on
# the committed seeds and on what earlier runs of this build tree added. Whatever it finds fails
# the run and is left in build/fuzz/findings/; put the input into tests/fuzz/corpus/ and into the
# findings of tests/fuzz/FuzzCorpusTest.cpp once its fault is mended.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
jobs=$(nproc)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

mkdir -p build/fuzz/corpus build/fuzz/findings
log=build/fuzz/fuzz.log
status=0
ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    build/fuzz/tests/fuzz/HarwickConfigFuzzer -max_total_time="$seconds" -timeout=10 \
    -dict=tests/fuzz/configuration.dict -print_final_stats=1 -artifact_prefix=build/fuzz/findings/ \
    build/fuzz/corpus tests/fuzz/corpus >"$log" 2>&1 || status=$?

if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "fuzzing found a fault (exit $status); the whole output is in $log"
    exit "$status"
fi
grep -E '^(stat::|Done )' "$log"
