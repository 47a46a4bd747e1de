#!/usr/bin/env bash
# Every C and C++ source of the project is formatted with the project's .clang-format.
set -euo pipefail
cd "$1"
command -v clang-format >/dev/null || { echo "clang-format not found"; exit 1; }
find HarwickManager HarwickManagerC hosting contracts components modules tools tests examples bench \
    -name '*.cpp' -o -name '*.h' -o -name '*.c' |
    sort | xargs clang-format --dry-run --Werror
echo "formatted"
