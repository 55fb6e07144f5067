#!/usr/bin/env python3
"""zel-csv on every core against itself on one, and against DuckDB and polars on every core, on
the layout job, each writing a CSV file on the same disk as the data, side by side in one run.

    bench/cores.py --zel-csv build/release/zel-csv --peers DIR --scratch DIR \\
        [--records 2000000,20000000,200000000] [--repetitions 3]

DIR for --peers holds node_modules with @duckdb/node-api and nodejs-polars (see README.md).
The data is made by generate.py; a size of ten times the one before is that file ten times
over, which takes a minute rather than generate.py's seven for 200 million records. Each size's
data and outputs are removed before the next is made.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
LAYOUT = os.path.join(HERE, "jobs", "layout", "layout.csv")


def timed(command, env, out):
    """Wall seconds, CPU seconds and peak RSS in MiB of one run, its output file removed first
    so that freeing it is not timed."""
    if os.path.exists(out):
        os.remove(out)
    stats = out + ".time"
    start = time.monotonic()
    done = subprocess.run(["/usr/bin/time", "-f", "%U %S %M", "-o", stats, *command], env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seconds = time.monotonic() - start
    if done.returncode != 0:
        sys.exit(f"failed: {' '.join(command)}\n{done.stderr.decode(errors='replace')[-2000:]}")
    with open(stats, encoding="utf-8") as text:
        user, system, peak_kib = text.read().split()[-3:]
    return seconds, float(user) + float(system), int(peak_kib) / 1024


def make_data(scratch, records, made):
    """The layout job's records in scratch/data.csv (named .csv for polars), from the last size
    made where this one is a multiple of it."""
    data = os.path.join(scratch, "data.csv")
    if made and records % made[0] == 0 and records > made[0]:
        smaller = data + ".part"
        os.replace(data, smaller)
        with open(data, "wb") as out:
            for _ in range(records // made[0]):
                with open(smaller, "rb") as part:
                    shutil.copyfileobj(part, out, 1 << 24)
        os.remove(smaller)
    else:
        subprocess.run([sys.executable, os.path.join(HERE, "generate.py"), "csv", data,
                        "--records", str(records)], check=True)
    made[:] = [records]
    return data


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--zel-csv", required=True)
    parser.add_argument("--peers", required=True, help="folder of node_modules")
    parser.add_argument("--scratch", required=True)
    parser.add_argument("--records", default="2000000,20000000,200000000")
    parser.add_argument("--repetitions", type=int, default=3)
    parser.add_argument("--no-peers", action="store_true", help="zel-csv alone")
    arguments = parser.parse_args()
    zel_csv = os.path.abspath(arguments.zel_csv)
    os.makedirs(arguments.scratch, exist_ok=True)
    env = dict(os.environ, LC_ALL="C", NODE_PATH=os.path.join(arguments.peers, "node_modules"))
    cores = len(os.sched_getaffinity(0))
    out = os.path.join(arguments.scratch, "out.csv")
    print(f"Date: {time.strftime('%Y-%m-%d %H:%M', time.gmtime())} UTC")
    print(f"Machine: {cores} CPUs for this process, load average at the start "
          f"{' '.join(f'{x:.1f}' for x in os.getloadavg())}")
    made = []
    for records in (int(n) for n in arguments.records.split(",")):
        data = make_data(arguments.scratch, records, made)
        size = os.path.getsize(data)
        # The floor: the data copied to the output file, read and written by cat.
        tools = {
            "cat DATA > OUT": ["cat", data],
            "zel-csv, 1 thread": [zel_csv, "--jobs", "1", LAYOUT, data],
            f"zel-csv, {cores} threads (default)": [zel_csv, LAYOUT, data],
        }
        if not arguments.no_peers:
            tools[f"DuckDB, {cores} threads"] = ["node", os.path.join(HERE, "peers",
                                                 "duckdb_layout.js"), data, out]
            tools[f"polars streaming, {cores} threads"] = [
                "node", os.path.join(HERE, "peers", "polars_layout.js"), data, out]
        # zel-csv writes to standard output: through a shell into the same file.
        commands = {}
        for name, command in tools.items():
            if command[0] in (zel_csv, "cat"):
                quoted = " ".join(f"'{word}'" for word in command)
                command = ["sh", "-c", f"exec {quoted} > '{out}'"]
            commands[name] = command
        # The outputs, about 0.9 times the data, are written one at a time: room for one and a
        # tenth more.
        free = shutil.disk_usage(arguments.scratch).free
        if free < size + (10 << 30):
            print(f"\n{records:,} records: skipped, {free / 1e9:.0f} GB free on the disk")
            continue
        # One thread's bytes from every core, checked before anything is timed, through pipes.
        check = (f"cmp <('{zel_csv}' --jobs 1 '{LAYOUT}' '{data}') "
                 f"<('{zel_csv}' '{LAYOUT}' '{data}')")
        if subprocess.run(["bash", "-c", check], env=env).returncode != 0:
            sys.exit("zel-csv on every core wrote other bytes than on one")
        results = {name: [] for name in commands}
        names = list(commands)
        loads = []
        for repetition in range(arguments.repetitions):
            # Each tool one place later each time, so that a busy spell falls on none alone.
            for name in names[repetition % len(names):] + names[:repetition % len(names)]:
                loads.append(os.getloadavg()[0])
                results[name].append(timed(commands[name], env, out))
        os.remove(out)
        print(f"\n{records:,} records, {size / 1e9:.1f} GB, output to a file on the same disk; "
              f"medians of {arguments.repetitions}; load average {min(loads):.1f} to "
              f"{max(loads):.1f} during the runs\n")
        print("| tool | seconds | CPU seconds | peak RSS MiB | time / zel-csv on every core |")
        print("|---|---:|---:|---:|---:|")
        every = statistics.median(r[0] for r in results[names[2]])
        for name in names:
            runs = results[name]
            seconds = statistics.median(r[0] for r in runs)
            print(f"| {name} | {seconds:.2f} | {statistics.median(r[1] for r in runs):.2f} | "
                  f"{max(r[2] for r in runs):.1f} | {seconds / every:.2f} |")
        sys.stdout.flush()
    os.remove(os.path.join(arguments.scratch, "data.csv"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
