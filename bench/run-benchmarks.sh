#!/usr/bin/env bash
# Builds the set-up benchmarks and harwickctl in the release preset, runs both, and writes the
# table of docs/performance.md and its plot to build/release/bench-results/.
set -euo pipefail
cd "$(dirname "$0")/.."

out=build/release/bench-results
cmake --preset release >/dev/null
cmake --build --preset release -j "${JOBS:-$(nproc)}" --target harwick-bench harwickctl >/dev/null
mkdir -p "$out"
build/release/bin/harwick-bench --benchmark_out="$out/setup.json" --benchmark_out_format=json
# The repeated set-up once more with the allocator told to keep its heap (docs/performance.md).
GLIBC_TUNABLES=glibc.malloc.trim_threshold=1073741824:glibc.malloc.mmap_threshold=33554432 \
    build/release/bin/harwick-bench --benchmark_filter=Repeated \
    --benchmark_out="$out/repeated-kept-heap.json" --benchmark_out_format=json
bench/end-to-end.py build/release/bin/harwickctl "$out/end-to-end.json"
bench/report.py "$out/setup.json" "$out/end-to-end.json" "$out" "$out/repeated-kept-heap.json"
gnuplot -e "data='$out/per-ecu.dat'; output='$out/performance.png'" bench/performance.gp
echo "Table: $out/table.md, plot: $out/performance.png"
