#!/usr/bin/python3
"""Runs kv_dxf_bench and prints its results as the Markdown table of README.md.

Usage: report.py [--repetitions N] BENCH_BINARY [LABEL]

Runs in the current folder (the drawings dxf_bench_<N>.dxf are written there and reused).
Each case runs N times (default 3); the table shows the fastest run of each case, with the
peak memory of the read-and-save case and its bytes per entity. The load average of the machine
before and after the run is printed under the table.
"""
import json
import subprocess
import sys


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def run(binary, repetitions):
    out = subprocess.run([binary, f"--benchmark_repetitions={repetitions}", "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    cases = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        name, n = b["run_name"].split("/")[0], int(b["run_name"].split("/")[1])
        best = cases.get((name, n))
        if best is None or b["real_time"] < best["real_time"]:
            cases[(name, n)] = b
    return cases


def main(args):
    repetitions = 3
    if args[:1] == ["--repetitions"]:
        repetitions, args = int(args[1]), args[2:]
    binary, label = args[0], (args[1] if len(args) > 1 else args[0])
    before = load()
    cases = run(binary, repetitions)
    after = load()
    print(f"{label}\n")
    print("| entities | file | write | read | read rate | read per entity | peak (read + save) | bytes per entity |")
    print("|---|---|---|---|---|---|---|---|")
    for n in sorted({n for (_, n) in cases}):
        w, r, s = cases[("BM_Write", n)], cases[("BM_Read", n)], cases[("BM_ReadSave", n)]
        ms = lambda b: b["real_time"]  # reported in milliseconds
        fmt = lambda t: f"{t / 1000:.2f} s" if t >= 1000 else f"{t:.0f} ms"
        print(f"| {n:,} | {r['file_MB']:.1f} MB | {fmt(ms(w))} | {fmt(ms(r))} | "
              f"{r['bytes_per_second'] / 1e6:.0f} MB/s | {ms(r) * 1000 / n:.2f} µs | "
              f"{s['peak_MB']:.0f} MB | {s['bytes_per_entity']:.0f} |")
    print(f"\nload average before {before}, after {after}; fastest of {repetitions} runs per case\n")


if __name__ == "__main__":
    main(sys.argv[1:])
