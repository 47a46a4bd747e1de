#!/bin/sh
# Two runs of the suite in one build tree, each as ctest starts it: a run's prefix and what its
# programs left there outlive the other run's start and end; and a program that fails under Wine
# keeps its exit status and is named with it.
# Usage: separate-runs.sh SCRIPTS_DIR WINE SCRATCH_DIR
set -eu
scripts=$1
wine=$2
mkdir -p "$3"
scratch=$(mktemp -d "$3/separate-runs.XXXXXX")
base=$scratch/prefixes
out=$scratch/output
mkdir -p "$base" "$out"
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# Each run is a process of its own, as ctest is for its tests; "true" keeps the shell from
# replacing itself with its last command.
first_run() {
    (
        "$scripts/wine-prefix.sh" create "$wine" "$base"
        "$scripts/wine-run.sh" "$wine" "$base" cmd /c "echo kept> C:\\marker.txt"
        # The other run starts and ends while this one is under way.
        (
            "$scripts/wine-prefix.sh" create "$wine" "$base"
            "$scripts/wine-run.sh" "$wine" "$base" cmd /c "echo other> C:\\marker.txt"
            "$scripts/wine-prefix.sh" remove "$wine" "$base"
            true
        )
        "$scripts/wine-run.sh" "$wine" "$base" cmd /c "type C:\\marker.txt" >"$out/first-marker"
        "$scripts/wine-prefix.sh" remove "$wine" "$base"
        true
    )
}
first_run || fail "a run could not make, use or remove its prefix"
grep -q kept "$out/first-marker" || fail "the other run replaced this run's prefix: $(cat "$out/first-marker")"
left=$(find "$base" -maxdepth 1 -name 'run-*' | wc -l)
[ "$left" -eq 0 ] || fail "$left prefixes left behind"

status=0
"$scripts/wine-run.sh" "$wine" "$base" cmd /c "exit 3" 2>"$out/stderr" || status=$?
[ "$status" -eq 3 ] || fail "a failing program gave status $status, not 3"
grep -q "cmd exited with status 3" "$out/stderr" || fail "no note of the exit status: $(cat "$out/stderr")"

WINEPREFIX=$base/shared "$(dirname "$wine")/wineserver" -k 2>/dev/null || true
WINEPREFIX=$base/shared "$(dirname "$wine")/wineserver" -w 2>/dev/null || true
rm -rf "$scratch"
[ $failures -eq 0 ] || exit 1
echo "separate runs keep their own prefixes"
