#!/bin/sh
# What scripts/install-dependencies.sh asks apt-get for on a machine that has nothing: with "main"
# what the main job builds with and nothing of the test toolchain; without, the toolchain too.
# Usage: install-dependencies-test.sh SOURCE_DIR SCRATCH_DIR
set -eu
source=$1
mkdir -p "$2"
scratch=$(mktemp -d "$2/install-dependencies.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
# Every package is missing; apt-get and sudo only note what they were asked.
printf '#!/bin/sh\nexit 1\n' >"$scratch/bin/dpkg-query"
printf '#!/bin/sh\necho "$@" >>"%s/apt-get.log"\n' "$scratch" >"$scratch/bin/apt-get"
printf '#!/bin/sh\nexec "$@"\n' >"$scratch/bin/sudo"
chmod +x "$scratch/bin/"*

failures=0
asked() { # ARGUMENT...: the packages apt-get was asked to install
    rm -f "$scratch/apt-get.log"
    PATH="$scratch/bin:$PATH" bash "$source/scripts/install-dependencies.sh" "$@" >/dev/null
    grep '^install' "$scratch/apt-get.log" | tr ' ' '\n'
}
main=$(asked main)
all=$(asked)
for package in cmake g++ make nlohmann-json3-dev libcli11-dev libpugixml-dev libzip-dev libboost-dev libssl-dev; do
    echo "$main" | grep -qx "$package" || { echo "main lacks $package"; failures=$((failures + 1)); }
done
for package in wine64 g++-mingw-w64-x86-64-posix clang-14 lintian doxygen libgtest-dev openssl; do
    if echo "$main" | grep -qx "$package"; then
        echo "main installs $package"
        failures=$((failures + 1))
    fi
    echo "$all" | grep -qx "$package" || { echo "the whole toolchain lacks $package"; failures=$((failures + 1)); }
done
[ $failures -eq 0 ] || exit 1
echo "main installs $(echo "$main" | grep -c -v -e '^-' -e '^install$') packages, the whole toolchain $(echo "$all" | grep -c -v -e '^-' -e '^install$')"
