#!/usr/bin/python3
"""Times ezdxf on the files kv_dxf_bench wrote, for the comparison in the same run.

Usage: ezdxf_compare.py dxf_bench_10000.dxf dxf_bench_100000.dxf ...

For each file: entities in model space, read and write time, entities per second, and the
peak resident memory of a fresh process doing the read and the write (MB).
"""
import resource
import subprocess
import sys
import time


def one(path):
    import ezdxf

    t0 = time.perf_counter()
    doc = ezdxf.readfile(path)
    t1 = time.perf_counter()
    n = len(doc.modelspace())
    doc.saveas(path + ".ezdxf.dxf")
    t2 = time.perf_counter()
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0
    print(f"{path}\t{n}\tread {t1 - t0:.2f} s ({n / (t1 - t0):,.0f}/s)\t"
          f"write {t2 - t1:.2f} s ({n / (t2 - t1):,.0f}/s)\tpeak {peak:.0f} MB")


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "--one":
        one(sys.argv[2])
        sys.exit(0)
    for f in sys.argv[1:]:
        # each file in its own process so the peak memory is that file's
        subprocess.run([sys.executable, __file__, "--one", f], check=True)
