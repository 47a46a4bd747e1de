#!/usr/bin/env python3
"""Sends one UDS request through a DoIP vehicle's network with HarwickManagerC and prints the
responses as hex, a negative one with its name, as `harwickctl request` does: exit code 0 for
positive responses or a suppressed one; 1 for a negative response, no response in time, or a
network that cannot be set up or reached; 2 for bad usage (bytes that are no hex, a name that no
ECU or group has).

    python3 examples/python/request.py CONFIG ECU HEXBYTES [--gateway HOST:PORT] [--timeout MS]

HARWICK_LIBRARY may name the shared library.
"""

import argparse
import os
import sys

import harwick

BAD_USAGE = 2
FAILED = 1
# What the C interface says of a request that cannot be sent as given.
BAD_REQUESTS = ("HARWICK_ERROR_INVALID_ARGUMENT", "HARWICK_ERROR_NOT_FOUND")
# The services whose second byte is a sub-function, whose bit 0x80 suppresses the positive
# response (ISO 14229-1).
SUB_FUNCTION_SERVICES = {0x10, 0x11, 0x27, 0x28, 0x2C, 0x31, 0x3E, 0x83, 0x84, 0x85, 0x86, 0x87}


def suppresses_positive_response(request: bytes) -> bool:
    return len(request) >= 2 and request[0] in SUB_FUNCTION_SERVICES and bool(request[1] & 0x80)


def describe(response: harwick.Response) -> str:
    text = f"{response.ecu}: {response.data.hex(' ').upper()}"
    if response.negative_code is None:
        return text
    return f"{text} (negative response 0x{response.negative_code:02X} {response.negative_name})"


def report(responses, request: bytes, target: str) -> int:
    """Prints the outcome; its exit code."""
    if not responses and suppresses_positive_response(request):
        print(f"{target}: no response awaited, the request suppresses it")
        return 0
    if not responses:
        print(f"request.py: no member of {target} answered in time", file=sys.stderr)
        return FAILED
    for response in responses:
        print(describe(response))
    return FAILED if any(response.negative_code is not None for response in responses) else 0


def send(options, request: bytes) -> int:
    try:
        with harwick.open_network(
            options.config, builder=harwick.BUILDER_DOIP, gateway=options.gateway
        ) as network:
            try:
                responses = network.request(options.ecu, request, options.timeout)
            except harwick.HarwickError as error:
                print(f"request.py: request to {options.ecu} failed: {error}", file=sys.stderr)
                return BAD_USAGE if error.status_text in BAD_REQUESTS else FAILED
            code = report(responses, request, options.ecu)
            sys.stdout.flush()
    except harwick.HarwickError as error:
        print(f"request.py: {error.status_text}: {error}", file=sys.stderr)
        return BAD_USAGE if error.status_text == "HARWICK_ERROR_CONFIG" else FAILED
    return code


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
        request = b""
    if not request:
        print(f'request.py: HEXBYTES "{options.hexbytes}" is no request: give pairs of hex '
              "digits, such as 22F190", file=sys.stderr)
        return BAD_USAGE
    try:
        return send(options, request)
    except BrokenPipeError:
        # The reader has gone; what is left unwritten goes nowhere, quietly.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        return FAILED
    except OSError as error:  # the library cannot be loaded
        print(f"request.py: {error}", file=sys.stderr)
        return FAILED


if __name__ == "__main__":
    sys.exit(main(sys.argv))
