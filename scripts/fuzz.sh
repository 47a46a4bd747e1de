#!/usr/bin/env bash
# Builds the configuration fuzzer, the ODX reader's fuzzer and the DoIP frame reader's fuzzer and
# runs them for the given number of seconds together (60 by default, a third each) on the committed
# seeds, on the example vehicle's ODX files and on what earlier runs of this build tree added; then
# the ODX services' decoder fuzzer for a further third on its seeds (tests/fuzz/odx-decode-corpus/).
# Whatever they find fails the run and is left in build/fuzz/findings/; put the input into
# tests/fuzz/corpus/ (or odx-corpus/, doip-corpus/) and into the findings of
# tests/fuzz/FuzzCorpusTest.cpp (or OdxFuzzCorpusTest.cpp, DoIpFrameCorpusTest.cpp) once its fault
# is mended.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
share=$((seconds / 3 > 0 ? seconds / 3 : 1))
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

mkdir -p build/fuzz/corpus build/fuzz/odx-corpus build/fuzz/doip-corpus build/fuzz/findings
status=0

# fuzz <log> <fuzzer> <seconds> <options and corpus directories...>
# A smaller quarantine than AddressSanitizer's 256 MiB keeps freed memory from counting against
# the memory limit that the ODX fuzzer checks; its inputs that run the reader up to its budget of
# 64 MiB free much on the way, so it keeps less still (quarantine=16 before the call).
fuzz() {
    local log=$1 fuzzer=$2 time=$3
    shift 3
    ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:quarantine_size_mb=${quarantine:-64} \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$fuzzer" -max_total_time="$time" -print_final_stats=1 \
        -artifact_prefix=build/fuzz/findings/ "$@" >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$log"
        echo "fuzzing found a fault (exit $status); the whole output is in $log"
        exit "$status"
    fi
    grep -E '^(stat::|Done )' "$log"
}

fuzz build/fuzz/fuzz.log build/fuzz/tests/fuzz/HarwickConfigFuzzer "$share" -timeout=10 \
    -dict=tests/fuzz/configuration.dict build/fuzz/corpus tests/fuzz/corpus

fuzz build/fuzz/doip-fuzz.log build/fuzz/tests/fuzz/HarwickDoIpFrameFuzzer "$share" -timeout=10 \
    build/fuzz/doip-corpus tests/fuzz/doip-corpus

# The ODX fuzzer's seeds are the example vehicles in each input form: archives, parts, documents.
seeds=build/fuzz/odx-seeds
rm -rf "$seeds" && mkdir -p "$seeds"
cp examples/odx/vehicle.pdx examples/odx/doip-vehicle.pdx examples/odx/broken/*.pdx \
    examples/odx/vehicle/*.odx-d "$seeds"/
for vehicle in vehicle doip-vehicle; do
    {
        echo "#parts"
        for file in "examples/odx/$vehicle"/*; do
            echo "=== $(basename "$file")"
            cat "$file"
        done
    } >"$seeds/$vehicle.parts"
done
# The ODX fuzzer writes each input to a directory of its own under TMPDIR, kept in the build tree
# so that a run that ends by a crash leaves nothing elsewhere.
mkdir -p build/fuzz/tmp
TMPDIR="$PWD/build/fuzz/tmp" quarantine=16 \
    fuzz build/fuzz/odx-fuzz.log build/fuzz/tests/fuzz/HarwickOdxFuzzer $((seconds - 2 * share)) \
    -timeout=2 -rss_limit_mb=256 -dict=tests/fuzz/odx.dict \
    build/fuzz/odx-corpus tests/fuzz/odx-corpus "$seeds"

# The decoder of ODX services, on its seeds, for a share of its own.
mkdir -p build/fuzz/odx-decode-corpus
fuzz build/fuzz/odx-decode-fuzz.log build/fuzz/tests/fuzz/HarwickOdxDecodeFuzzer "$share" \
    -timeout=2 -rss_limit_mb=256 build/fuzz/odx-decode-corpus tests/fuzz/odx-decode-corpus
