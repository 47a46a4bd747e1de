#!/bin/sh
# Makes a fresh Wine prefix for one test run, or removes it afterwards:
# wine-prefix.sh create|remove WINE BASE. ctest starts this script and every test program of the
# run itself, so a run's prefix is BASE/run-<ctest's process id>: two runs of the suite in one
# build tree never kill each other's server nor remove each other's prefix.
set -eu
action=$1
wine=$2
base=$3
wineserver=$(dirname "$wine")/wineserver
prefix=$base/run-$PPID

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# Stops the server of a prefix and removes the prefix.
discard() {
    if [ -d "$1" ]; then
        WINEPREFIX=$1 "$wineserver" -k 2>/dev/null || true
        WINEPREFIX=$1 "$wineserver" -w 2>/dev/null || true
    fi
    rm -rf "$1"
}

discard "$prefix"
[ "$action" = remove ] && exit 0

# The prefixes of runs that were stopped before they could remove their own.
for stale in "$base"/run-*; do
    [ -d "$stale" ] || continue
    run=${stale##*/run-}
    kill -0 "$run" 2>/dev/null || [ -d "/proc/$run" ] || discard "$stale"
done

# One server for the whole run, so that each test program starts at once.
mkdir -p "$prefix"
export WINEPREFIX="$prefix"
"$wineserver" -p </dev/null >/dev/null 2>&1
if ! "$wine" wineboot --init >"$prefix.log" 2>&1; then
    cat "$prefix.log" >&2
    echo "wine-prefix.sh: wineboot could not make $prefix" >&2
    rm -f "$prefix.log"
    discard "$prefix"
    exit 1
fi
rm -f "$prefix.log"
touch "$prefix/.made"
