#!/usr/bin/env python3
"""Sets a vehicle's network up through HarwickManagerC, prints its ECUs and functional groups with
their CAN identifiers, and tears it down again.

    python3 examples/python/list_ecus.py [CONFIG]

CONFIG defaults to examples/vehicle.json. HARWICK_LIBRARY may name the shared library.
"""

import os
import sys
from pathlib import Path

import harwick

DEFAULT_CONFIG = Path(__file__).resolve().parent.parent / "vehicle.json"


def is_can_identifier(name: str) -> bool:
    # Both the short names ("CanIdRequest") and the ISO 22900-2 ones ("CP_CanPhysReqId").
    return "CanId" in name or (name.startswith("CP_Can") and name.endswith("Id"))


def can_identifiers(resource: harwick.Resource) -> str:
    identifiers = [
        f"{name}={value}"
        for name, value in resource.com_params.items()
        if is_can_identifier(name)
    ]
    return " ".join(identifiers) if identifiers else "no CAN identifiers"


def main(arguments) -> int:
    config = arguments[1] if len(arguments) > 1 else DEFAULT_CONFIG
    try:
        return list_network(config)
    except BrokenPipeError:
        # The reader has gone (`| head`); what is left unwritten goes nowhere, quietly.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        return 1
    except OSError as error:  # the library cannot be loaded
        print(f"list_ecus.py: {error}", file=sys.stderr)
        return 1


def list_network(config) -> int:
    try:
        with harwick.open_network(config) as network:
            bus = network.bus_system
            print(
                f"Bus system {bus.key} ({bus.type}) from {bus.module}, "
                f"HarwickManagerC {harwick.version()}"
            )
            for ecu in network.ecus:
                print(f"ECU {ecu.name}: {can_identifiers(ecu.channel)}")
            for group in network.func_groups:
                members = ", ".join(group.members)
                print(
                    f"Functional group {group.name} ({members}): "
                    f"{can_identifiers(group.channel)}"
                )
            sys.stdout.flush()
    except harwick.HarwickError as error:
        print(f"{config}: {error.status_text}: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
