#!/usr/bin/env python3
"""Summarises the runs of convert_bench.sh: medians per program and size, and the
ratios against the floor.

usage: convert_bench_report.py RESULTS.tsv BASELINE_KB
"""
import csv
import statistics
import sys


def main():
    results, baseline_kb = sys.argv[1], int(sys.argv[2])
    runs = {}
    with open(results, newline="") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            runs.setdefault((int(row["size"]), row["program"]), []).append(row)

    def median(rows, key):
        return statistics.median(float(r[key]) for r in rows)

    sizes = sorted({size for size, _ in runs})
    for size in sizes:
        print(f"\n{size} entries (medians of {len(runs[(size, 'floor')])} runs each)")
        print(f"  {'program':<16}{'wall s':>9}{'cpu s':>9}{'peak MiB':>10}")
        stats = {}
        for program in ("sorvane-convert", "floor", "convmv"):
            rows = runs[(size, program)]
            wall = median(rows, "wall")
            cpu = statistics.median(float(r["user"]) + float(r["sys"]) for r in rows)
            peak = median(rows, "maxrss_kb") / 1024
            stats[program] = (wall, cpu, peak)
            print(f"  {program:<16}{wall:>9.3f}{cpu:>9.3f}{peak:>10.1f}")
        conv, floor, convmv = stats["sorvane-convert"], stats["floor"], stats["convmv"]
        ratio = lambda a, b: a / b if b > 0 else float("inf")
        print(f"  sorvane-convert / floor:  wall {ratio(conv[0], floor[0]):.2f}x, cpu {ratio(conv[1], floor[1]):.2f}x")
        print(f"  convmv / floor:           wall {ratio(convmv[0], floor[0]):.1f}x, cpu {ratio(convmv[1], floor[1]):.1f}x")
        print(f"  convmv / sorvane-convert: wall {ratio(convmv[0], conv[0]):.1f}x, cpu {ratio(convmv[1], conv[1]):.1f}x")
        lines_mib = median(runs[(size, "sorvane-convert")], "log_bytes") / (1024 * 1024)
        beyond = conv[2] - baseline_kb / 1024 - lines_mib
        print(f"  sorvane-convert memory: peak {conv[2]:.1f} MiB = {baseline_kb / 1024:.1f} MiB on an empty folder"
              f" + {lines_mib:.1f} MiB of result lines (event block) + {beyond:.1f} MiB beyond them")


if __name__ == "__main__":
    main()
