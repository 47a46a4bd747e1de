"""The ECU simulator on free loopback ports, for the tests of the Python clients."""

import subprocess


def start(program, config, environment):
    """Starts the simulator on the configuration; the process and its gateway, HOST:PORT."""
    process = subprocess.Popen(
        [program, str(config), "--port", "0", "--udp-port", "0"],
        stdin=subprocess.PIPE,
        stdout=subprocess.PIPE,
        text=True,
        env=environment,
    )
    listening = process.stdout.readline().split()
    if listening[:2] != ["listening", "on"]:
        process.kill()
        process.wait(timeout=30)
        raise RuntimeError(f"the simulator did not start: {listening}")
    return process, listening[2]


def stop(process):
    process.terminate()
    process.wait(timeout=30)
    process.stdout.close()
    process.stdin.close()
