#!/usr/bin/env bash
# Installs what is missing, builds the library, the sample com modules, harwickctl and the ECU
# simulator, then sets the example vehicle's network up, prints it and tears it down. Extra arguments go to
# `harwickctl up`, e.g. --format dot.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-dependencies.sh

mkdir -p build
log=build/run-example.log
if ! { cmake --preset release && cmake --build --preset release -j "$(nproc)" \
        --target harwickctl harwick-ecusim HarwickComModules; } >"$log" 2>&1; then
    cat "$log"
    exit 1
fi

exec build/release/bin/harwickctl up examples/vehicle.json "$@"
