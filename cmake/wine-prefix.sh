#!/bin/sh
# Makes a fresh Wine prefix for a test run, or removes it afterwards:
# wine-prefix.sh create|remove WINE PREFIX.
set -eu
action=$1
wine=$2
prefix=$3
wineserver=$(dirname "$wine")/wineserver

export WINEDEBUG=-all WINEPREFIX="$prefix" WINEDLLOVERRIDES="mscoree,mshtml="
if [ -d "$prefix" ]; then
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
fi
rm -rf "$prefix"
[ "$action" = remove ] && exit 0

# One server for the whole run, so that each test program starts at once.
mkdir -p "$prefix"
"$wineserver" -p </dev/null >/dev/null 2>&1
"$wine" wineboot --init >/dev/null 2>&1 || true
touch "$prefix/.made"
