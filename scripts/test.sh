#!/usr/bin/env bash
# Installs what is missing, then configures, builds and runs the whole suite under the developer
# and the sanitizer presets, and cross-built for Windows under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-dependencies.sh

jobs=$(nproc)
for preset in dev sanitize windows; do
    echo "=== preset: $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done
