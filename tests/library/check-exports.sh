#!/usr/bin/env bash
# The shared library exports its interfaces and its public classes, and none of the classes
# that implement the interfaces: check-exports.sh LIBRARY [OBJDUMP]. With OBJDUMP the library is a
# Windows DLL, whose export table that tool lists.
set -euo pipefail
library=$1
if [ $# -ge 2 ]; then
    symbols=$("$2" -p "$library" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' | c++filt)
else
    symbols=$(nm -DC --defined-only "$library")
fi
[ -n "$symbols" ] || { echo "no exports found in $library"; exit 1; }

status=0
for class in IBuilder IDirector INetworkHandle IEcuHandle IFuncGroupHandle IEcuHandleContainer \
             IFuncGroupHandleContainer VKestStandardRteBuilder VKestStandardFlexRayBuilder \
             VDoIpBuilder; do
    for kind in "vtable for" "typeinfo for"; do
        if ! grep -qF "$kind HarwickManager::$class" <<<"$symbols"; then
            echo "missing: $kind HarwickManager::$class"
            status=1
        fi
    done
done
for function in "HarwickManager::IDirector::Instance()" \
                "HarwickManager::VDefaultNetworkConstructor::InitializeCommunication(" \
                "HarwickManager::VDefaultNetworkConstructor::DeinitializeCommunication()"; do
    grep -qF "$function" <<<"$symbols" || {
        echo "missing: $function"
        status=1
    }
done
for class in VDirector VNetworkHandle VEcuHandle VFuncGroupHandle VEcuHandleContainer \
             VFuncGroupHandleContainer; do
    if grep -qE "HarwickManager::$class\b" <<<"$symbols"; then
        echo "exported although it implements an interface: HarwickManager::$class"
        grep -E "HarwickManager::$class\b" <<<"$symbols" | head -3
        status=1
    fi
done
[ $status -eq 0 ] && echo "exports as expected"
exit $status
