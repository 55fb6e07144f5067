#!/usr/bin/env python3
"""The Python package's speed beside pandas and Dask on the layout job's records, side by side
in one run, each result checked against the other before any time counts.

    bench/python_speed.py [--records N] [--repetitions R] [--package DIR] [--no-cluster]

zel.read_fixed against pandas.read_fwf to the same DataFrame (read_fwf.py's columns and
types, its date made a datetime), both on one core (sched_setaffinity, and jobs=1), and
zel.read_fixed as called, its conversion on every core; then zel.dask.read_fixed
against dask.dataframe.read_fwf on one distributed cluster of a scheduler and three one-thread
workers, each in a network namespace of its own (as the package's cluster test makes them; root
only), each frame persisted on the workers. Best of R runs. Exit status 0 when both ratios are
at least 10.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
LAYOUT = os.path.join(HERE, "jobs", "layout", "layout.csv")
COLUMNS = [(0, 8), (8, 38), (38, 58), (58, 70), (70, 80), (80, 84)]
NAMES = ["id", "name", "city", "amount", "date", "code"]
DTYPES = {"id": "int64", "name": str, "city": str, "amount": "float64", "code": str}
TARGET = 10


def best(repetitions, work, after=lambda result: result):
    """The least time of work, and what after makes of its result, untimed."""
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        result = work()
        times.append(time.perf_counter() - start)
        result = after(result)
    return min(times), result


def pandas_frame(path):
    import pandas  # pylint: disable=import-outside-toplevel

    frame = pandas.read_fwf(path, colspecs=COLUMNS, names=NAMES, header=None, dtype=DTYPES)
    frame["date"] = pandas.to_datetime(frame["date"], format="%Y-%m-%d")
    return frame


def one_core(path, repetitions):
    import pandas  # pylint: disable=import-outside-toplevel

    import zel  # pylint: disable=import-outside-toplevel

    every_core = os.sched_getaffinity(0)
    # As a user calls it: zel-csv's conversion on every core, the rows read on this one.
    default_time, ours = best(repetitions, lambda: zel.read_fixed(LAYOUT, path))
    os.sched_setaffinity(0, {min(every_core)})
    zel_time, ours_on_one = best(repetitions, lambda: zel.read_fixed(LAYOUT, path, jobs=1))
    pandas_time, theirs = best(repetitions, lambda: pandas_frame(path))
    os.sched_setaffinity(0, every_core)
    pandas.testing.assert_frame_equal(ours, theirs, check_dtype=False)
    pandas.testing.assert_frame_equal(ours_on_one, ours)
    return zel_time, pandas_time, default_time


def on_cluster(path, repetitions, package):
    import dask.dataframe  # pylint: disable=import-outside-toplevel
    import distributed  # pylint: disable=import-outside-toplevel

    import zel.dask  # pylint: disable=import-outside-toplevel

    sys.path.insert(0, os.path.join(ROOT, "python", "tests"))
    from test_dask_cluster import Cluster, namespaces_refused  # pylint: disable=import-outside-toplevel

    refused = namespaces_refused()
    if refused:
        print(f"no cluster: {refused}")
        return None
    cluster = Cluster()
    try:
        client = distributed.Client(cluster.start(package), timeout=60)
        client.wait_for_workers(3, timeout=60)
        blocksize = "16MiB"

        def settled(frame):
            found = float(frame["amount"].sum().compute()), len(frame)
            # Nothing is kept: the next run's frame has the same keys, which would make it free.
            client.cancel(frame, force=True)
            del frame
            time.sleep(1)
            return found

        def zel_sum():
            frame = zel.dask.read_fixed(LAYOUT, path, blocksize=blocksize).persist()
            distributed.wait(frame)
            return frame

        def dask_sum():
            frame = dask.dataframe.read_fwf(path, colspecs=COLUMNS, names=NAMES, header=None,
                                            dtype=DTYPES, blocksize=blocksize)
            frame["date"] = dask.dataframe.to_datetime(frame["date"], format="%Y-%m-%d")
            frame = frame.persist()
            distributed.wait(frame)
            return frame

        zel_time, (zel_total, zel_rows) = best(repetitions, zel_sum, settled)
        dask_time, (dask_total, dask_rows) = best(repetitions, dask_sum, settled)
        if (zel_rows, round(zel_total, 2)) != (dask_rows, round(dask_total, 2)):
            sys.exit(f"the cluster's frames differ: {zel_rows} rows summing to {zel_total} "
                     f"against {dask_rows} summing to {dask_total}")
        client.close()
        return zel_time, dask_time
    finally:
        cluster.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--records", type=int, default=2_000_000)
    parser.add_argument("--repetitions", type=int, default=3)
    parser.add_argument("--package", default=os.path.join(ROOT, "build", "release",
                                                          "python-package"))
    parser.add_argument("--no-cluster", action="store_true")
    arguments = parser.parse_args()
    sys.path.insert(0, arguments.package)
    os.environ["PYTHONPATH"] = arguments.package
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "records.dat")
        subprocess.run([sys.executable, os.path.join(HERE, "generate.py"), "csv", path,
                        "--records", str(arguments.records)], check=True)
        print(f"{arguments.records:,} records of the layout job, "
              f"{os.path.getsize(path) / 2**20:.0f} MiB; best of {arguments.repetitions}")
        met = True
        zel_time, pandas_time, default_time = one_core(path, arguments.repetitions)
        ratio = pandas_time / zel_time
        met &= ratio >= TARGET
        print(f"one core: zel.read_fixed {zel_time:.3f} s, pandas.read_fwf {pandas_time:.3f} s: "
              f"{ratio:.1f} times (target {TARGET}) {'PASS' if ratio >= TARGET else 'FAIL'}")
        print(f"zel.read_fixed as called, its conversion on every core: {default_time:.3f} s, "
              f"{pandas_time / default_time:.1f} times pandas.read_fwf on one")
        if not arguments.no_cluster:
            timed = on_cluster(path, arguments.repetitions, arguments.package)
            if timed:
                ratio = timed[1] / timed[0]
                met &= ratio >= TARGET
                print(f"cluster of 3 one-thread workers: zel.dask.read_fixed {timed[0]:.3f} s, "
                      f"dask.dataframe.read_fwf {timed[1]:.3f} s: {ratio:.1f} times "
                      f"(target {TARGET}) {'PASS' if ratio >= TARGET else 'FAIL'}")
    sys.exit(0 if met else 1)


if __name__ == "__main__":
    main()
