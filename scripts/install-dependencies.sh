#!/usr/bin/env bash
# Installs, from Debian's packages, whatever this machine lacks: with "main", only what the main
# job (scripts/run-example.sh) builds with; without, the whole test toolchain as well.
# Usage: scripts/install-dependencies.sh [main]
set -euo pipefail

packages=(cmake g++ make pkgconf nlohmann-json3-dev libcli11-dev libpugixml-dev libzip-dev
          zlib1g-dev libutfcpp-dev libboost-dev libssl-dev)
if [ "${1:-}" != main ]; then
    packages+=(clang-14 libclang-rt-14-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
               clang-format-14 graphviz python3 doxygen dpkg-dev file gnuplot-nox
               g++-mingw-w64-x86-64-posix wine64 lintian python3-pip openssl)
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends \
    "${missing[@]}"
