#!/usr/bin/env bash
# The C interface's shared library exports its C functions and nothing else:
# check-c-exports.sh LIBRARY [OBJDUMP]. With OBJDUMP the library is a Windows DLL, whose export
# table that tool lists.
set -euo pipefail
library=$1
if [ $# -ge 2 ]; then
    symbols=$("$2" -p "$library" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
              awk '/^\t\[/ { print $NF }')
else
    symbols=$(nm -D --defined-only "$library" | awk '{ print $NF }')
fi

status=0
others=$(grep -v '^harwick_' <<<"$symbols" || true)
if [ -n "$others" ]; then
    echo "exported besides the C functions:"
    head -5 <<<"$others"
    status=1
fi
for function in harwick_network_open harwick_network_close harwick_last_error \
                 harwick_get_version harwick_set_trace_callback; do
    grep -qx "$function" <<<"$symbols" || {
        echo "missing: $function"
        status=1
    }
done
[ $status -eq 0 ] && echo "exports as expected"
exit $status
