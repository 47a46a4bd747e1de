#!/usr/bin/env python3
"""Sends one UDS request through a DoIP vehicle's network with HarwickManagerC and prints the
responses as hex, a negative one with its name; exit code 1 for a negative response.

    python3 examples/python/request.py CONFIG ECU HEXBYTES [--gateway HOST:PORT] [--timeout MS]

HARWICK_LIBRARY may name the shared library.
"""

import argparse
import sys

import harwick


def describe(response: harwick.Response) -> str:
    text = f"{response.ecu}: {response.data.hex(' ').upper()}"
    if response.negative_code is None:
        return text
    return f"{text} (negative response 0x{response.negative_code:02X} {response.negative_name})"


def main(arguments) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("config")
    parser.add_argument("ecu")
    parser.add_argument("hexbytes")
    parser.add_argument("--gateway")
    parser.add_argument("--timeout", type=int, default=0)
    options = parser.parse_args(arguments[1:])
    try:
        request = bytes.fromhex(options.hexbytes)
    except ValueError:
        print(f'request.py: HEXBYTES "{options.hexbytes}" is no request', file=sys.stderr)
        return 2
    try:
        with harwick.open_network(
            options.config, builder=harwick.BUILDER_DOIP, gateway=options.gateway
        ) as network:
            responses = network.request(options.ecu, request, options.timeout)
    except harwick.HarwickError as error:
        print(f"request.py: {error.status_text}: {error}", file=sys.stderr)
        return 1
    for response in responses:
        print(describe(response))
    return 1 if any(response.negative_code is not None for response in responses) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
