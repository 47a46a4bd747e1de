#!/usr/bin/env python3
"""Runs the ODX reader's growth benchmark and prints, for each shape, the median time per element
of five repetitions at the smallest and the largest size and their ratio, measured in one run
(the aim: within 1.5)."""
import json
import subprocess
import sys


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: bench/odx-growth.py BUILD/bin/harwick-odx-bench")
    output = subprocess.run([sys.argv[1], "--benchmark_format=json"], check=True,
                            capture_output=True, text=True).stdout
    per_shape = {}
    for run in json.loads(output)["benchmarks"]:
        if run.get("aggregate_name") != "median":
            continue
        shape, size = run["run_name"].split("/repeats:")[0].rsplit("/", 1)
        per_shape.setdefault(shape, {})[int(size)] = run["per_element"]
    print("| Shape | per element at 1,000 | at 64,000 | ratio |")
    print("|---|---|---|---|")
    for shape, sizes in per_shape.items():
        smallest, largest = sizes[min(sizes)], sizes[max(sizes)]
        print(f"| {shape.split('/', 1)[1]} | {smallest * 1e6:.1f} µs | {largest * 1e6:.1f} µs "
              f"| {largest / smallest:.2f} |")


if __name__ == "__main__":
    main()
