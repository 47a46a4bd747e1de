#!/usr/bin/env python3
"""Times `harwickctl up CONFIG --format json` on generated configurations and records its peak
memory, for N ECUs without and with four functional groups.

    bench/end-to-end.py build/release/bin/harwickctl results.json
    bench/end-to-end.py build/release/bin/harwickctl check.json --command check --ecus 1000 100000
"""
import argparse
import json
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

ECU_COUNTS = [10, 100, 1000, 10000, 100000]
GROUP_COUNTS = [0, 4]
GENERATOR = pathlib.Path(__file__).with_name("generate-config.py")


COMMANDS = {"up": ["up", "{config}", "--format", "json"], "check": ["check", "{config}"]}


def run_once(harwickctl, command, config):
    """Wall time in seconds and peak resident memory in KiB of one run."""
    arguments = [argument.format(config=config) for argument in COMMANDS[command]]
    start = time.perf_counter()
    with open(os.devnull, "wb") as sink:
        process = subprocess.Popen([harwickctl] + arguments, stdout=sink)
        _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"harwickctl {command} {config} failed")
    return seconds, usage.ru_maxrss


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("harwickctl")
    parser.add_argument("output")
    parser.add_argument("--command", choices=sorted(COMMANDS), default="up")
    parser.add_argument("--ecus", type=int, nargs="+", default=ECU_COUNTS)
    arguments = parser.parse_args()
    harwickctl, command = arguments.harwickctl, arguments.command
    results = []
    with tempfile.TemporaryDirectory() as directory:
        for groups in GROUP_COUNTS:
            for ecus in arguments.ecus:
                config = os.path.join(directory, f"ecus-{ecus}-groups-{groups}.json")
                with open(config, "w") as file:
                    subprocess.run([GENERATOR, str(ecus), "--groups", str(groups)], stdout=file,
                                   check=True)
                # From 10,000 ECUs on a run takes a second or more, so it runs once.
                runs = [run_once(harwickctl, command, config)
                        for _ in range(1 if ecus >= 10000 else 3)]
                seconds = statistics.median(run[0] for run in runs)
                peak_kib = max(run[1] for run in runs)
                results.append({"ecus": ecus, "groups": groups, "seconds": seconds,
                                "peak_kib": peak_kib, "runs": len(runs)})
                print(f"harwickctl {command}: {ecus} ECUs, {groups} groups: {seconds:.3f} s, "
                      f"{peak_kib} KiB peak", flush=True)
    with open(arguments.output, "w") as file:
        json.dump(results, file, indent=1)


if __name__ == "__main__":
    main()
