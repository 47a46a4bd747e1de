#!/usr/bin/env bash
# Installs a built tree into a scratch prefix, moves it elsewhere (the installed tree is
# relocatable), runs harwickctl and the C interface from it, and builds and runs the example host
# against it, once through the CMake package and once through pkg-config, on the example vehicle;
# a configuration that cannot be read and one that set-up refuses must end in a message and their
# exit codes.
# Usage: scripts/test-install.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/installed" >/dev/null
prefix=$scratch/prefix
mv "$scratch/installed" "$prefix"

echo "=== installed harwickctl, and the Python client over the installed C interface"
"$prefix/bin/harwickctl" up examples/vehicle.json | tail -1
HARWICK_LIBRARY=$prefix/lib/libHarwickManagerC.so.0.5 python3 examples/python/list_ecus.py | sed -n 1p

flags="-Wall -Wextra -Wpedantic -Werror"

echo "=== host built with find_package"
cmake -S examples/host -B "$scratch/cmake" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$scratch/cmake" >/dev/null
hosts=("$scratch/cmake/harwick-host")

echo "=== host built with pkg-config"
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
libdir=$(pkg-config --variable=libdir harwickmanager)
moduledir=$(pkg-config --variable=moduledir harwickmanager)
# shellcheck disable=SC2046,SC2086 # the flags are lists of words
g++ -std=c++17 $flags examples/host/*.cpp -o "$scratch/harwick-host-pc" \
    $(pkg-config --cflags harwickmanager) -DHARWICK_HOST_MODULE_DIRECTORY="\"$moduledir\"" \
    $(pkg-config --libs harwickmanager) -Wl,-rpath,"$libdir"
hosts+=("$scratch/harwick-host-pc")

expect_failure() {
    local code=$1 text=$2 host=$3 config=$4
    set +e
    "$host" "$config" >/dev/null 2>"$scratch/errors"
    local status=$?
    set -e
    if [ $status -ne "$code" ] || ! grep -qF "$text" "$scratch/errors"; then
        echo "$host $config: exit $status, expected $code with \"$text\":"
        cat "$scratch/errors"
        exit 1
    fi
}

for host in "${hosts[@]}"; do
    echo "=== $(basename "$host") examples/vehicle.json"
    "$host" examples/vehicle.json
    expect_failure 2 "malformed JSON" "$host" examples/broken/malformed.json
    expect_failure 1 "communication failed: Network construction failed" \
        "$host" examples/problems/unserved-type.json
done
echo "installed tree: both hosts built and ran"
