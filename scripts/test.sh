#!/usr/bin/env bash
# Installs what is missing, then configures, builds and runs the whole suite under the developer
# and the sanitizer presets, and builds and runs a host against the installed developer build.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-dependencies.sh

jobs=$(nproc)
for preset in dev sanitize; do
    echo "=== preset: $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done

scripts/test-install.sh build/dev
