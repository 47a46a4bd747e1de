#!/usr/bin/env bash
# Makes the Debian packages of a built tree with CPack, extracts them into a scratch root and
# checks what each holds: the run-time package the versioned libraries, the com modules and
# harwickctl, with its dependencies computed; the development package the public headers (and
# none of the internal ones), the link names, the CMake package and the pkg-config file.
# harwickctl then runs from the extracted tree, lintian must find neither error nor warning, and
# the README's install line must take every package made. Last, on a machine where root may
# install them and no harwickmanager package is installed yet, the packages are installed, the
# README's program and the C host are built against them and run on the installed examples, the
# Python client runs from python3-harwick and pip installs it from the source tree, and a DoIP
# request goes from harwickctl and from request.py to the installed ECU simulator; the packages
# are removed again at the end.
# Usage: scripts/test-packages.sh BUILD_DIR (the docs target built first)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/simulator-port.sh
build=$(realpath "$1")
examples=$PWD/examples

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" >cpack.log 2>&1) || {
    cat "$scratch/cpack.log"
    exit 1
}

status=0
check() { # PACKAGE WHAT PATTERN: the package's files (or, for "depends", its Depends field)
    local package=$1 what=$2 pattern=$3 listing
    if [ "$what" = depends ]; then
        listing=$(dpkg-deb -f "$scratch/$package"_*.deb Depends)
    else
        listing=$(cd "$scratch/$package" && find . -type f -o -type l)
    fi
    case $what in
    has | depends) grep -qE "$pattern" <<<"$listing" && return ;;
    lacks) ! grep -qE "$pattern" <<<"$listing" && return ;;
    esac
    echo "$package: $what $pattern"
    status=1
}

packages=(harwickmanager harwickmanager-dev harwickmanager-doc python3-harwick)
for package in "${packages[@]}"; do
    dpkg -x "$scratch/$package"_*.deb "$scratch/$package"
done

# The version and the SONAME's, as the build has them, with the dots matched as dots.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt" | sed 's/\./\\./g')
soversion=${version%\\.*}
check harwickmanager has "^\./usr/lib/(.*/)?libHarwickManager050\.so\.$soversion\$"
check harwickmanager has "^\./usr/lib/(.*/)?libHarwickManager050\.so\.$version\$"
check harwickmanager has "^\./usr/lib/(.*/)?libHarwickConfigFile\.so\.$version\$"
check harwickmanager has '^\./usr/lib/(.*/)?harwick/modules/Quern050\.so$'
check harwickmanager has "^\./usr/lib/(.*/)?libHarwickManagerC\.so\.$soversion\$"
check harwickmanager has '^\./usr/bin/harwickctl$'
check harwickmanager lacks '^\./usr/include/|/cmake/|/pkgconfig/|/lib[^/]*\.so$'
check harwickmanager depends 'libstdc\+\+6'
# DoIP over TLS (the Linux builds).
check harwickmanager depends 'libssl'
check harwickmanager-dev has '^\./usr/include/HarwickManager/HarwickManager/DefaultNetworkConstructor\.h$'
check harwickmanager-dev has '^\./usr/include/HarwickManager/Topology/VSubnetComParamConfigColl\.h$'
check harwickmanager-dev has '^\./usr/include/HarwickManager/HarwickManagerC/HarwickManagerC\.h$'
check harwickmanager-dev has '^\./usr/lib/(.*/)?libHarwickManager050\.so$'
check harwickmanager-dev has '^\./usr/lib/(.*/)?cmake/HarwickManager/HarwickManagerConfigVersion\.cmake$'
check harwickmanager-dev has '^\./usr/lib/[^/]+-[^/]+/pkgconfig/harwickmanager\.pc$'
check harwickmanager-dev lacks '\.so\.|/bin/|/modules/'
check harwickmanager-dev lacks '/(Director|Reporting|NetworkHandle|BuilderSupport)\.h$|/Seam/|Recording/'
check harwickmanager-dev depends '^harwickmanager \(= '
check harwickmanager-dev has '^\./usr/lib/[^/]+-[^/]+/pkgconfig/harwickmanagerc\.pc$'
check harwickmanager-dev has '^\./usr/share/harwick/examples/getting-started/getting-started\.cpp$'
check harwickmanager-dev has '^\./usr/share/harwick/examples/doip-request/doip-request\.cpp$'
check harwickmanager-dev has '^\./usr/share/harwick/examples/c-host/list-ecus\.c$'
check harwickmanager has '^\./usr/share/harwick/examples/vehicle\.json$'
check harwickmanager has '^\./usr/share/harwick/examples/doip\.json$'
check harwickmanager has '^\./usr/share/harwick/examples/doip-ecus\.json$'
check harwickmanager has '^\./usr/bin/harwick-ecusim$'
check harwickmanager has '^\./usr/share/man/man1/harwick-ecusim\.1\.gz$'
check harwickmanager has '^\./usr/share/bash-completion/completions/harwickctl$'
check harwickmanager has '^\./usr/share/bash-completion/completions/harwick-ecusim$'
check harwickmanager has '^\./usr/share/doc/harwickmanager/doip\.md$'
check harwickmanager has '^\./usr/share/doc/harwickmanager/configuration\.md$'
check harwickmanager has '^\./usr/share/doc/harwickmanager/CHANGELOG\.md$'
check harwickmanager has '^\./usr/share/harwick/examples/odx/vehicle\.pdx$'
check harwickmanager has '^\./usr/share/doc/harwickmanager/README\.md$'
check harwickmanager has '^\./usr/share/man/man1/harwickctl\.1\.gz$'
check harwickmanager-doc has '^\./usr/share/doc/harwickmanager-doc/html/index\.html$'
check python3-harwick has '^\./usr/lib/python3/dist-packages/harwick\.py$'
check python3-harwick has '^\./usr/share/harwick/examples/python/list_ecus\.py$'
check python3-harwick has '^\./usr/share/harwick/examples/python/request\.py$'
check python3-harwick depends 'python3'
for package in "${packages[@]}"; do
    check "$package" has "^\./usr/share/doc/$package/copyright$"
    check "$package" has "^\./usr/share/doc/$package/changelog\.gz$"
done

"$scratch/harwickmanager/usr/bin/harwickctl" up "$examples/vehicle.json" | tail -1
"$scratch/harwickmanager/usr/bin/harwickctl" --version

echo "=== lintian"
# Errors and warnings fail; a warning that stays is overridden, with the reason, in cmake/debian.
lintian --tag-display-limit 0 "$scratch"/*.deb | tee "$scratch/lintian.log" || true
if grep -q '^[EW]: ' "$scratch/lintian.log"; then
    echo "lintian reports errors or warnings"
    status=1
fi

# The README's install line, run in the folder the packages were made in, takes each of them.
line=$(grep -o 'sudo apt install [^`]*' README.md)
taken=$(cd "$scratch" && eval "printf '%s\n' ${line#sudo apt install }" | sed 's|^\./||' | sort -u)
made=$(cd "$scratch" && printf '%s\n' *.deb | sort)
if [ "$taken" != "$made" ]; then
    printf 'the README installs\n%s\nbut the packages are\n%s\n' "$taken" "$made"
    status=1
fi
[ $status -eq 0 ] || exit $status
echo "packages hold what they should"

if [ "$(id -u)" -ne 0 ] || dpkg-query -W harwickmanager >/dev/null 2>&1; then
    echo "=== installed packages: skipped (needs root and no harwickmanager package installed)"
    exit 0
fi
echo "=== installed packages: the README's program, the C host, the Python client and DoIP"
trap 'dpkg --purge "${packages[@]}" >/dev/null; rm -rf "$scratch"' EXIT
dpkg -i "$scratch"/*.deb >/dev/null
installed=/usr/share/harwick/examples
flags="-Wall -Wextra -Wpedantic -Werror"
# shellcheck disable=SC2046,SC2086 # the flags are lists of words
g++ -std=c++17 $flags "$installed/getting-started/getting-started.cpp" \
    -o "$scratch/getting-started" $(pkg-config --cflags --libs harwickmanager)
# shellcheck disable=SC2046,SC2086
cc -std=c99 $flags "$installed/c-host/list-ecus.c" -o "$scratch/list-ecus" \
    $(pkg-config --cflags --libs harwickmanagerc)
"$scratch/getting-started" "$installed/vehicle.json" | grep -x "ECU EngineControl" >/dev/null
"$scratch/list-ecus" "$installed/vehicle.json" |
    grep -x "ECU EngineControl: CP_CanPhysReqId=0x7E0" >/dev/null
/usr/bin/python3 "$installed/python/list_ecus.py" | grep "^ECU EngineControl: " >/dev/null
/usr/bin/python3 -m pip install --no-index --quiet --disable-pip-version-check \
    --root-user-action=ignore --target "$scratch/site" examples/python
PYTHONPATH=$scratch/site /usr/bin/python3 -c 'import harwick; print("pip installed harwick", harwick.version())'
man -w harwickctl harwick-ecusim >/dev/null

# The DoIP round trip as docs/doip.md shows it, from the installed files: the simulator on a port
# of its own choosing, stopping by itself.
harwick-ecusim --port 0 --udp-port 0 --seconds 60 "$installed/doip-ecus.json" >"$scratch/ecusim.out" &
ecusim=$!
trap 'kill $ecusim 2>/dev/null || true; wait $ecusim 2>/dev/null || true; dpkg --purge "${packages[@]}" >/dev/null; rm -rf "$scratch"' EXIT
port=$(simulator_port "$scratch/ecusim.out")
vin="EngineControl: 62 F1 90 57 48 41 52 57 49 43 4B 30 30 30 30 30 30 30 30 31"
harwickctl request "$installed/doip.json" EngineControl 22F190 --gateway "127.0.0.1:$port" |
    grep -xF "$vin" >/dev/null
/usr/bin/python3 "$installed/python/request.py" "$installed/doip.json" EngineControl 22F190 \
    --gateway "127.0.0.1:$port" | grep -xF "$vin" >/dev/null
# shellcheck disable=SC2046,SC2086
g++ -std=c++17 $flags "$installed/doip-request/doip-request.cpp" -o "$scratch/doip-request" \
    $(pkg-config --cflags --libs harwickmanager)
"$scratch/doip-request" "$installed/doip.json" EngineControl 22F190 "127.0.0.1:$port" |
    grep -xF "$vin" >/dev/null
kill $ecusim
wait $ecusim || true
echo "installed packages: built and ran"
