#!/usr/bin/env bash
# Every C and C++ source of the project is formatted with the project's .clang-format, by the
# clang-format major version the project formats with: other versions format differently. Without
# it the check is skipped (exit 77), and says so.
set -euo pipefail
version=14
cd "$1"
formatter=""
for candidate in "clang-format-$version" clang-format; do
    if command -v "$candidate" >/dev/null &&
        "$candidate" --version | grep -qE "clang-format version $version\."; then
        formatter=$candidate
        break
    fi
done
if [ -z "$formatter" ]; then
    echo "skipped: clang-format $version not found (install clang-format-$version)"
    exit 77
fi
find HarwickManager HarwickManagerC hosting contracts components modules tools tests examples bench \
    -name '*.cpp' -o -name '*.h' -o -name '*.c' |
    sort | xargs "$formatter" --dry-run --Werror
echo "formatted by $("$formatter" --version)"
