#!/usr/bin/env bash
# Builds the configuration fuzzer and runs it for two thirds of the given number of seconds (60 by
# default; the DoIP frame fuzzer below runs the rest) on the committed seeds and on what earlier
# runs of this build tree added. Whatever it finds fails the run and is left in
# build/fuzz/findings/; put the input into tests/fuzz/corpus/ and into the findings of
# tests/fuzz/FuzzCorpusTest.cpp once its fault is mended.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
# The DoIP frame fuzzer (below) takes a third of the time.
frameSeconds=$((seconds / 3 > 0 ? seconds / 3 : 1))
configSeconds=$((seconds - frameSeconds > 0 ? seconds - frameSeconds : 1))
jobs=$(nproc)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

mkdir -p build/fuzz/corpus build/fuzz/findings
log=build/fuzz/fuzz.log
status=0
ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    build/fuzz/tests/fuzz/HarwickConfigFuzzer -max_total_time="$configSeconds" -timeout=10 \
    -dict=tests/fuzz/configuration.dict -print_final_stats=1 -artifact_prefix=build/fuzz/findings/ \
    build/fuzz/corpus tests/fuzz/corpus >"$log" 2>&1 || status=$?

if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "fuzzing found a fault (exit $status); the whole output is in $log"
    exit "$status"
fi
grep -E '^(stat::|Done )' "$log"

# The DoIP frame reader's fuzzer; its findings go beside the configuration fuzzer's, and once
# mended into tests/fuzz/doip-corpus/ and tests/fuzz/DoIpFrameCorpusTest.cpp.
mkdir -p build/fuzz/doip-corpus
log=build/fuzz/doip-fuzz.log
ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    build/fuzz/tests/fuzz/HarwickDoIpFrameFuzzer -max_total_time="$frameSeconds" -timeout=10 \
    -print_final_stats=1 -artifact_prefix=build/fuzz/findings/ \
    build/fuzz/doip-corpus tests/fuzz/doip-corpus >"$log" 2>&1 || status=$?

if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "fuzzing the DoIP frame reader found a fault (exit $status); the whole output is in $log"
    exit "$status"
fi
grep -E '^(stat::|Done )' "$log"
