#!/usr/bin/env python3
"""Writes a configuration of N ECUs for harwickctl, the shape the benchmarks build.

Each ECU has an ISO-TP transmitter, an ISO-TP receiver, a UUDT receiver, a physical channel and
three links (channel to transmitter, channel to receiver, receiver to transmitter); with
--groups G there are G functional groups, each with its channel, a transmitter, one link and
every ECU as a member.

    bench/generate-config.py 10000 --groups 4 > /tmp/ecus-10000.json
"""
import argparse
import json
import sys


def ecu(index):
    key = f"Ecu{index:06d}"
    return {
        "key": key,
        "channel": {"key": f"{key}_Phys", "type": "Phys"},
        "transmitters": [{"key": f"{key}_Tx", "type": "IsoTp"}],
        "receivers": [
            {"key": f"{key}_Rx", "type": "IsoTp"},
            {"key": f"{key}_Uudt", "type": "Can", "role": "Uudt"},
        ],
        "links": [
            {"source": f"{key}_Phys", "target": f"{key}_Tx"},
            {"source": f"{key}_Phys", "target": f"{key}_Rx"},
            {"source": f"{key}_Rx", "target": f"{key}_Tx"},
        ],
        "comParams": {
            "CanIdRequest": f"0x{0x100 + index:X}",
            "CanIdResponse": f"0x{0x100 + index + 1:X}",
        },
    }


def group(index, ecu_keys):
    key = f"Group{index}"
    return {
        "key": key,
        "channel": {"key": f"{key}_Func", "type": "Func"},
        "transmitters": [{"key": f"{key}_Tx", "type": "IsoTp"}],
        "links": [{"source": f"{key}_Func", "target": f"{key}_Tx"}],
        "ecus": ecu_keys,
        "comParams": {"CanIdRequest": "0x7DF"},
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("ecus", type=int, help="number of ECUs")
    parser.add_argument("--groups", type=int, default=0, help="functional groups over all ECUs")
    arguments = parser.parse_args()
    ecus = [ecu(index) for index in range(arguments.ecus)]
    keys = [entry["key"] for entry in ecus]
    config = {
        "busSystem": {"key": "Bench_CAN", "type": "BusSystem", "comParams": {"Baudrate": "500000"}},
        "ecus": ecus,
        "funcGroups": [group(index, keys) for index in range(arguments.groups)],
    }
    # One write: a large file written piecemeal costs more than it takes to make.
    sys.stdout.write(json.dumps(config, indent=1) + "\n")


if __name__ == "__main__":
    main()
