#!/bin/sh
# Runs a Windows program under Wine: wine-run.sh WINE PREFIX PROGRAM [ARGUMENT...]. Wine's own
# messages are silenced, and the prefix is made on first use, once, however many programs start
# together.
set -eu
wine=$1
prefix=$2
shift 2

export WINEDEBUG=-all WINEPREFIX="$prefix" WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/.made" ]; then
    mkdir -p "$(dirname "$prefix")"
    (
        flock 9
        if [ ! -f "$prefix/.made" ]; then
            "$wine" wineboot --init >/dev/null 2>&1 || true
            touch "$prefix/.made"
        fi
    ) 9>"$prefix.lock"
fi
exec "$wine" "$@"
