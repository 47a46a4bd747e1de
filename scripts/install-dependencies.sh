#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build needs and this machine lacks.
set -euo pipefail

packages=(cmake g++ clang-14 libclang-rt-14-dev make googletest libgtest-dev libgmock-dev
          libbenchmark-dev clang-format-14 nlohmann-json3-dev libcli11-dev graphviz libpugixml-dev
          libzip-dev libutfcpp-dev python3 pkgconf doxygen dpkg-dev file gnuplot-nox
          g++-mingw-w64-x86-64-posix wine64 libasio-dev lintian help2man
          python3-pip)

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
