#!/usr/bin/env bash
# Installs what the main job lacks, builds the library, the sample com modules, harwickctl and the
# ECU simulator, then sets the example vehicle's network up, prints it and tears it down. Extra
# arguments go to `harwickctl up`, e.g. --format dot. The build takes CMAKE_BUILD_PARALLEL_LEVEL
# jobs when it is set, else one a processor.
set -euo pipefail
cd "$(dirname "$0")/.."

# Everything but the network goes to standard error, so that a pipe gets the network alone.
scripts/install-dependencies.sh main >&2

# The tests and the benchmarks are built where their toolchain is installed (scripts/test.sh
# installs it), so that this tree stays the one a developer builds them in.
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
tests=OFF benchmarks=OFF
installed libgmock-dev && installed libgtest-dev && tests=ON
installed libbenchmark-dev && benchmarks=ON

mkdir -p build
log=build/run-example.log
echo "Configuring build/release (log: $log)" >&2
if ! cmake --preset release -DHARWICK_BUILD_TESTS=$tests -DHARWICK_BUILD_BENCHMARKS=$benchmarks \
        >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
cmake --build --preset release -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" \
    --target harwickctl harwick-ecusim HarwickComModules >&2

exec build/release/bin/harwickctl up examples/vehicle.json "$@"
