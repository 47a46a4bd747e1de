#!/usr/bin/env python3
"""Turns the benchmark's and the end-to-end runs' results into the table of docs/performance.md
and the data of the plot.

    bench/report.py setup.json end-to-end.json OUTPUT_DIR [repeated-kept-heap.json]
"""
import json
import os
import re
import sys

NAME = re.compile(r"(Director|Constructor)/ecus:(\d+)/groups:(\d+)")
REPEATED = re.compile(r"Repeated/ecus:(\d+)")


def setup_rows(path):
    rows = {}
    for benchmark in json.load(open(path))["benchmarks"]:
        match = NAME.match(benchmark["name"])
        if match:
            rows[(match.group(1), int(match.group(2)), int(match.group(3)))] = benchmark
    return rows


def repeated_rows(path):
    return {int(match.group(1)): benchmark
            for benchmark in json.load(open(path))["benchmarks"]
            for match in [REPEATED.match(benchmark["name"])] if match}


def own_share_lines(setup, counts):
    lines = ["The constructor's rows without the topology's part (made and destroyed on both sides):",
             "", "| N | groups | topology ns/ECU | library own ns/ECU | baseline own ns/ECU "
             "| own ratio | baseline heap bytes/ECU | baseline allocations/ECU |",
             "|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for groups in (0, 4):
        for ecus in counts:
            row = setup[("Constructor", ecus, groups)]
            topology = row["topology_ns_per_ecu"]
            lines.append(
                f"| {ecus:,} | {groups} | {topology:.0f} | {row['lib_ns_per_ecu'] - topology:.0f} "
                f"| {row['base_ns_per_ecu'] - topology:.0f} | {row['own_ratio']:.2f} "
                f"| {row['base_heap_bytes_per_ecu']:.0f} | {row['base_allocs_per_ecu']:.2f} |")
    return lines + [""]


def repeated_lines(default, kept):
    lines = ["The library alone in its process, set up again and again:", "",
             "| N | ns/ECU | page faults/ECU and run | ns/ECU, heap kept | page faults/ECU and run, "
             "heap kept |", "|---:|---:|---:|---:|---:|"]
    for ecus in sorted(default):
        row, other = default[ecus], kept.get(ecus)
        lines.append(
            f"| {ecus:,} | {row['lib_ns_per_ecu']:.0f} | {row['lib_faults_per_ecu']:.3f} "
            + (f"| {other['lib_ns_per_ecu']:.0f} | {other['lib_faults_per_ecu']:.3f} |" if other
               else "| | |"))
    return lines + [""]


def main():
    setup = setup_rows(sys.argv[1])
    end_to_end = {(run["ecus"], run["groups"]): run for run in json.load(open(sys.argv[2]))}
    output = sys.argv[3]
    counts = sorted({key[1] for key in setup})
    lines = []
    plot = []
    for groups in (0, 4):
        lines += [f"With {groups} functional groups over all ECUs:" if groups else
                  "Without functional groups:", "",
                  "| N | library ns/ECU (director) | baseline ns/ECU | ratio "
                  "| library ns/ECU (constructor) | baseline ns/ECU | ratio "
                  "| heap bytes/ECU | allocations/ECU | `harwickctl up` µs/ECU "
                  "| `harwickctl up` peak KiB/ECU |",
                  "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
        for ecus in counts:
            director = setup[("Director", ecus, groups)]
            constructor = setup[("Constructor", ecus, groups)]
            run = end_to_end.get((ecus, groups))
            e2e = run["seconds"] * 1e6 / ecus if run else float("nan")
            peak = run["peak_kib"] / ecus if run else float("nan")
            lines.append(
                f"| {ecus:,} | {director['lib_ns_per_ecu']:.0f} | {director['base_ns_per_ecu']:.0f} "
                f"| {director['ratio']:.2f} | {constructor['lib_ns_per_ecu']:.0f} "
                f"| {constructor['base_ns_per_ecu']:.0f} | {constructor['ratio']:.2f} "
                f"| {director['heap_bytes_per_ecu']:.0f} | {director['allocs_per_ecu']:.2f} "
                f"| {e2e:.1f} | {peak:.2f} |")
            plot.append((groups, ecus, director["lib_ns_per_ecu"] / 1000,
                         director["base_ns_per_ecu"] / 1000, constructor["lib_ns_per_ecu"] / 1000,
                         constructor["base_ns_per_ecu"] / 1000, e2e))
        lines.append("")
    lines += own_share_lines(setup, counts)
    kept = repeated_rows(sys.argv[4]) if len(sys.argv) > 4 else {}
    lines += repeated_lines(repeated_rows(sys.argv[1]), kept)
    table = "\n".join(lines)
    with open(os.path.join(output, "table.md"), "w") as file:
        file.write(table + "\n")
    with open(os.path.join(output, "per-ecu.dat"), "w") as file:
        for groups in (0, 4):
            file.write(f"# groups {groups}: N, director library, baseline, constructor library, "
                       "baseline, harwickctl up (µs per ECU)\n")
            for row in plot:
                if row[0] == groups:
                    file.write(" ".join(f"{value:g}" for value in row[1:]) + "\n")
            file.write("\n\n")
    print(table)


if __name__ == "__main__":
    main()
