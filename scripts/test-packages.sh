#!/usr/bin/env bash
# Makes the Debian packages of a built tree with CPack, extracts them into a scratch root and
# checks what each holds: the run-time package the versioned libraries, the com modules and
# harwickctl, with its dependencies computed; the development package the public headers (and
# none of the internal ones), the link names, the CMake package and the pkg-config file.
# harwickctl then runs from the extracted tree.
# Usage: scripts/test-packages.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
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

for package in harwickmanager harwickmanager-dev; do
    dpkg -x "$scratch/$package"_*.deb "$scratch/$package"
done

check harwickmanager has '^\./usr/lib/(.*/)?libHarwickManager050\.so\.0\.5$'
check harwickmanager has '^\./usr/lib/(.*/)?libHarwickManager050\.so\.0\.5\.0$'
check harwickmanager has '^\./usr/lib/(.*/)?libHarwickConfigFile\.so\.0\.5\.0$'
check harwickmanager has '^\./usr/lib/(.*/)?harwick/modules/Quern050\.so$'
check harwickmanager has '^\./usr/lib/(.*/)?libHarwickManagerC\.so\.0\.5$'
check harwickmanager has '^\./usr/bin/harwickctl$'
check harwickmanager lacks '^\./usr/include/|/cmake/|/pkgconfig/|/lib[^/]*\.so$'
check harwickmanager depends 'libstdc\+\+6'
check harwickmanager-dev has '^\./usr/include/HarwickManager/HarwickManager/DefaultNetworkConstructor\.h$'
check harwickmanager-dev has '^\./usr/include/HarwickManager/Topology/VSubnetComParamConfigColl\.h$'
check harwickmanager-dev has '^\./usr/include/HarwickManager/HarwickManagerC/HarwickManagerC\.h$'
check harwickmanager-dev has '^\./usr/lib/(.*/)?libHarwickManager050\.so$'
check harwickmanager-dev has '^\./usr/lib/(.*/)?cmake/HarwickManager/HarwickManagerConfigVersion\.cmake$'
check harwickmanager-dev has '^\./usr/lib/(.*/)?pkgconfig/harwickmanager\.pc$'
check harwickmanager-dev lacks '\.so\.|/bin/|/modules/'
check harwickmanager-dev lacks '/(Director|Reporting|NetworkHandle|BuilderSupport)\.h$|/Seam/|Recording/'
check harwickmanager-dev depends '^harwickmanager \(= '

"$scratch/harwickmanager/usr/bin/harwickctl" up "$examples/vehicle.json" | tail -1
[ $status -eq 0 ] && echo "packages hold what they should"
exit $status
