#!/bin/sh
# Runs a Windows program under Wine: wine-run.sh WINE BASE PROGRAM [ARGUMENT...]. Under ctest the
# program runs in the prefix that the run made (wine-prefix.sh); otherwise, as when the build
# lists a test program's cases, in BASE/shared, made on first use, once, however many programs
# start together, and never removed while the build tree stays. Wine's own messages are
# silenced; a program that fails is named with its exit status.
set -eu
wine=$1
base=$2
shift 2

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
prefix=$base/run-$PPID
if [ ! -f "$prefix/.made" ]; then
    prefix=$base/shared
    if [ ! -f "$prefix/.made" ]; then
        mkdir -p "$base"
        (
            flock 9
            if [ ! -f "$prefix/.made" ]; then
                WINEPREFIX="$prefix" "$wine" wineboot --init >/dev/null 2>&1 || true
                touch "$prefix/.made"
            fi
        ) 9>"$prefix.lock"
    fi
fi
export WINEPREFIX="$prefix"

# A program that Wine could not start prints nothing at all, which on a loaded machine happens now
# and then; a test program that ran has printed its first line before any failure. Such a start
# is tried once more, and said.
output=$(mktemp)
trap 'rm -f "$output"' EXIT
status=0
"$wine" "$@" >"$output" || status=$?
if [ $status -ne 0 ] && [ ! -s "$output" ]; then
    echo "wine-run.sh: $1 printed nothing and exited with status $status under Wine; started again" >&2
    status=0
    "$wine" "$@" >"$output" || status=$?
fi
cat "$output"
if [ $status -ne 0 ]; then
    echo "wine-run.sh: $1 exited with status $status under Wine (prefix $prefix)" >&2
fi
exit $status
