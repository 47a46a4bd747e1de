#!/usr/bin/env bash
# Every test's name is the same in every build, so that "ctest -R" and "--rerun-failed" find it
# again: no parameter printed as the bytes or the address of an object.
set -euo pipefail
names=$(ctest --test-dir "$1" -N)
unstable=$(grep -E 'byte object <|0x[0-9a-fA-F]{6,}' <<<"$names" || true)
if [ -n "$unstable" ]; then
    echo "test names that change from build to build:"
    echo "$unstable"
    exit 1
fi
echo "stable names"
