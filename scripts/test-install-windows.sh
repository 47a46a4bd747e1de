#!/usr/bin/env bash
# Builds the Windows release (preset windows-release), installs it into a scratch prefix and moves
# that elsewhere; checks that no installed binary carries debug information; then, under Wine in a
# Wine prefix of its own, from outside the build tree and with nothing on Wine's search path, runs
# the installed harwickctl.exe, and a host in a folder of its own that loads the installed C
# interface's DLL, each on a configuration whose path holds characters beyond ASCII.
# Usage: scripts/test-install-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/windows-release

cmake --preset windows-release >/dev/null
cmake --build --preset windows-release -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
wine=$(sed -n 's/^HARWICK_WINE:FILEPATH=//p' "$build/CMakeCache.txt")
compiler=x86_64-w64-mingw32-gcc-posix # the C compiler of cmake/MinGW-w64.cmake
objdump=$(sed -n 's/^CMAKE_OBJDUMP:FILEPATH=//p' "$build/CMakeCache.txt")

scratch=$(mktemp -d)
export WINEDEBUG=-all WINEPREFIX=$scratch/wine WINEDLLOVERRIDES="mscoree,mshtml=" WINEPATH=""
# The shell's UTF-8 names reach Wine as the characters they are.
export LC_ALL=C.UTF-8
cleanup() {
    "$(dirname "$wine")/wineserver" -k 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

cmake --install "$build" --prefix "$scratch/installed" >/dev/null
prefix=$scratch/prefix
mv "$scratch/installed" "$prefix"

echo "=== installed Windows binaries carry no debug information"
while IFS= read -r -d '' binary; do
    if "$objdump" -h "$binary" | grep -q '\.debug_'; then
        echo "$binary carries debug information"
        exit 1
    fi
done < <(find "$prefix" -type f \( -name '*.dll' -o -name '*.exe' \) -print0)

# A host as a user builds it, from the installed header alone, in a folder of its own.
mkdir "$scratch/host"
"$compiler" -std=c99 -Wall -Wextra -Wpedantic -Werror -municode \
    -I"$prefix/include/HarwickManager" tests/capi/LoadingHost.c -o "$scratch/host/LoadingHost.exe"

config="$scratch/Fahrzeug-ä-車両.json"
cp examples/vehicle.json "$config"
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere"
timeout 300 "$wine" wineboot --init >/dev/null 2>&1 || true

expect_output() {
    local expected=$1
    shift
    local output status=0
    output=$(timeout 120 "$wine" "$@" 2>&1) || status=$?
    if [ $status -ne 0 ] || ! grep -qF -- "$expected" <<<"$output"; then
        echo "$*: exit $status, expected 0 with \"$expected\":"
        echo "$output"
        exit 1
    fi
    tail -n 1 <<<"$output"
}

echo "=== installed harwickctl.exe under Wine"
expect_output "nothing left behind." "$prefix/bin/harwickctl.exe" up "$config"
echo "=== a host elsewhere loads the installed HarwickManagerC.dll"
expect_output "10 ECUs" "$scratch/host/LoadingHost.exe" "$prefix/bin/HarwickManagerC.dll" "$config"
echo "Windows install tree: harwickctl and a host elsewhere ran from the prefix"
