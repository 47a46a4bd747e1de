#!/usr/bin/env bash
# Installs what is missing, then configures, builds and runs the whole suite under the developer
# and the sanitizer presets, under both again with a second compiler (clang), and cross-built for
# Windows under Wine, and runs the installed Windows tree from its prefix; then builds the API
# reference (which fails on an undocumented exported member), builds and runs hosts against the
# installed developer build, and checks the Debian packages made from it; last, the concurrency
# tests under ThreadSanitizer and the configuration, DoIP frame and ODX fuzzers for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-dependencies.sh

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
for preset in dev sanitize clang clang-sanitize windows; do
    echo "=== preset: $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done

# The release build's install tree, moved, run under Wine with nothing of the build tree in reach.
echo "=== Windows install tree"
scripts/test-install-windows.sh

echo "=== API reference"
cmake --build --preset dev --target docs
scripts/test-install.sh build/dev
scripts/test-packages.sh build/dev

# Only the concurrency tests are built: the rest of the suite gains nothing from another build here.
echo "=== preset: tsan"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs"

echo "=== preset: fuzz"
scripts/fuzz.sh 60
