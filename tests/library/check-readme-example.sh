#!/usr/bin/env bash
# The README's first C++ block is the compiled example, word for word, so that what a reader
# copies is what the suite builds and runs.
# Usage: check-readme-example.sh SOURCE_DIR
set -euo pipefail
cd "$1"
example=examples/getting-started/getting-started.cpp
block=$(awk '/^```cpp$/ { inside = 1; next } inside && /^```$/ { exit } inside' README.md)
if ! diff -u <(printf '%s\n' "$block") "$example"; then
    echo "README.md's first C++ block differs from $example"
    exit 1
fi
echo "README's first C++ block is $example"
