#!/usr/bin/env bash
# Installs a built tree into a scratch prefix, moves it elsewhere (the installed tree is
# relocatable), runs harwickctl and the C interface from it, and builds and runs the example host
# against it, once through the CMake package and once through pkg-config, on the example vehicle;
# a configuration that cannot be read and one that set-up refuses must end in a message and their
# exit codes. The README's first program, the DoIP request and the C host are built from the
# installed sources and run on the installed examples, with the modules the libraries find by
# themselves; the DoIP request asks the installed ECU simulator.
# Usage: scripts/test-install.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/simulator-port.sh
build=$1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/installed" >/dev/null
prefix=$scratch/prefix
mv "$scratch/installed" "$prefix"

echo "=== installed harwickctl, and the Python client over the installed C interface"
"$prefix/bin/harwickctl" up examples/vehicle.json | tail -1
HARWICK_LIBRARY=$prefix/lib/libHarwickManagerC.so.0.6 python3 examples/python/list_ecus.py | sed -n 1p

flags="-Wall -Wextra -Wpedantic -Werror"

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

echo "=== host built with find_package"
cmake -S examples/host -B "$scratch/cmake" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$scratch/cmake" >/dev/null
hosts=("$scratch/cmake/harwick-host")

echo "=== host built with pkg-config"
# The tree was moved: pkg-config takes the prefix from the files' own place.
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
pkgconfig() { pkg-config --define-prefix "$@"; }
libdir=$(pkgconfig --variable=libdir harwickmanager)
moduledir=$(pkgconfig --variable=moduledir harwickmanager)
[ "$moduledir" = "$prefix/lib/harwick/modules" ] || {
    echo "pkg-config's moduledir is $moduledir, not $prefix/lib/harwick/modules"
    exit 1
}
# shellcheck disable=SC2046,SC2086 # the flags are lists of words
g++ -std=c++17 $flags examples/host/*.cpp -o "$scratch/harwick-host-pc" \
    $(pkgconfig --cflags harwickmanager) -DHARWICK_HOST_MODULE_DIRECTORY="\"$moduledir\"" \
    $(pkgconfig --libs harwickmanager) -Wl,-rpath,"$libdir"
hosts+=("$scratch/harwick-host-pc")

echo "=== the README's program, the DoIP request and the C host, from the installed sources"
examples=$prefix/share/harwick/examples
# shellcheck disable=SC2046,SC2086
g++ -std=c++17 $flags "$examples/getting-started/getting-started.cpp" -o "$scratch/getting-started" \
    $(pkgconfig --cflags --libs harwickmanager) -Wl,-rpath,"$libdir"
# shellcheck disable=SC2046,SC2086
g++ -std=c++17 $flags "$examples/doip-request/doip-request.cpp" -o "$scratch/doip-request" \
    $(pkgconfig --cflags --libs harwickmanager) -Wl,-rpath,"$libdir"
cmake -S "$examples/doip-request" -B "$scratch/doip-request-cmake" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$scratch/doip-request-cmake" >/dev/null
# shellcheck disable=SC2046,SC2086 # one library: the C interface alone
cc -std=c99 $flags "$examples/c-host/list-ecus.c" -o "$scratch/list-ecus" \
    $(pkgconfig --cflags --libs harwickmanagerc) -Wl,-rpath,"$libdir"
cmake -S "$examples/getting-started" -B "$scratch/getting-started-cmake" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$scratch/getting-started-cmake" >/dev/null
"$scratch/getting-started" "$examples/vehicle.json" | grep -x "ECU EngineControl" >/dev/null
"$scratch/getting-started-cmake/getting-started" "$examples/vehicle.json" |
    grep -x "ECU EngineControl" >/dev/null
"$scratch/list-ecus" "$examples/vehicle.json" | grep -x "ECU EngineControl: CP_CanPhysReqId=0x7E0" >/dev/null
expect_failure 1 "malformed JSON" "$scratch/getting-started" "$examples/broken/malformed.json"
expect_failure 1 "Network construction failed" "$scratch/list-ecus" \
    "$examples/problems/unserved-type.json"

echo "=== the DoIP request, from the installed programs, against the installed simulator"
# Its input is kept open by the script and it ends when that closes, however the script ends.
mkfifo "$scratch/ecusim.in"
"$prefix/bin/harwick-ecusim" "$examples/doip-ecus.json" --port 0 --udp-port 0 \
    --until-input-closes <"$scratch/ecusim.in" >"$scratch/ecusim.out" &
exec 3>"$scratch/ecusim.in"
port=$(simulator_port "$scratch/ecusim.out")
vin="EngineControl: 62 F1 90 57 48 41 52 57 49 43 4B 30 30 30 30 30 30 30 30 31"
for host in "$scratch/doip-request" "$scratch/doip-request-cmake/doip-request"; do
    "$host" "$examples/doip.json" EngineControl 22F190 "127.0.0.1:$port" | grep -xF "$vin" >/dev/null
done
exec 3>&-
wait

for host in "${hosts[@]}"; do
    echo "=== $(basename "$host") examples/vehicle.json"
    "$host" examples/vehicle.json
    expect_failure 2 "malformed JSON" "$host" examples/broken/malformed.json
    expect_failure 1 "communication failed: Network construction failed" \
        "$host" examples/problems/unserved-type.json
done
echo "installed tree: the hosts built and ran"
