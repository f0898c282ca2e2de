#!/usr/bin/python3
"""Runs kv_db_bench once and prints our time over the raw statement's per engine.

usage: /usr/bin/python3 bench/db/overhead.py BUILD/bench/db/kv_db_bench [benchmark args...]
Exit status 1 when an engine that ran is above the 2x target.
"""
import json
import subprocess
import sys

TARGET = 2.0


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = subprocess.run([argv[1], "--benchmark_format=json", *argv[2:]],
                         check=True, stdout=subprocess.PIPE, text=True).stdout
    runs = {}
    for b in json.loads(out)["benchmarks"]:
        name = b["name"].split("/")[0]
        if b.get("error_occurred"):
            print(f"{name}: skipped ({b.get('error_message', '')})")
            continue
        runs[name] = b
    worst = 0.0
    for engine in ("SQLite", "PostgreSQL"):
        ours, raw = runs.get(f"BM_{engine}_Ours"), runs.get(f"BM_{engine}_Raw")
        if not ours or not raw:
            continue
        ratio = ours["real_time"] / raw["real_time"]
        worst = max(worst, ratio)
        flag = "ok" if ratio <= TARGET else f"above {TARGET:g}x"
        print(f"{engine:10} ours {ours['real_time'] / 1000:9.1f} us  raw "
              f"{raw['real_time'] / 1000:9.1f} us  ratio {ratio:4.2f}x  {flag}")
    seed = runs.get("BM_CreateLocalDatabase")
    if seed:
        print(f"create and seed the local database: {seed['real_time']:.1f} {seed['time_unit']}"
              f" ({seed.get('tables', 0):.0f} tables, {seed.get('rows', 0):.0f} rows)")
    return 1 if worst > TARGET else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
