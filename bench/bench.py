#!/usr/bin/env python3
"""Times zel beside its peers on the four jobs and checks the targets.

Every peer's output is compared with zel's (cmp) before anything is timed. Then all tools run
side by side, in a different order in each repetition, to /dev/null and to a file; the table
gives medians. Instruction counts come from callgrind on 100,000-record files.
"""

import argparse
import datetime
import hashlib
import os
import pathlib
import platform
import shutil
import statistics
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ left in the repository
import callgrind  # noqa: E402

BENCH = pathlib.Path(__file__).resolve().parent
JOBS = BENCH / "jobs"

# The data each job reads, the line length of that data (line feed included), and the
# default number of records: about 242 MB for csv, less for the others, which keeps a full run
# of all tools near ten minutes.
DATA_OF_JOB = {"csv": "csv", "labels": "csv", "short": "short", "wide": "wide"}
LINE_LENGTH = {"csv": 121, "short": 21, "wide": 1025}
DEFAULT_RECORDS = {"csv": 2_000_000, "short": 6_000_000, "wide": 120_000}
PROFILE_RECORDS = 100_000
STARTUP_RUNS = 200
MEMORY_RUNS = 15

MIB = 1024 * 1024
# Limits on zel's time as a share of a peer's on the same job and output, or absolute ones.
TARGETS = {
    "csv_of_mawk_to_null": 1 / 10,
    "others_of_mawk_to_null": 1 / 8,    # short, labels, wide
    "labels_wide_of_mawk_to_file": 1 / 6,
    "csv_of_cat_to_file": 1.6,
    "csv_instructions_per_record": 350,
    "peak_rss_mib": 2.5,
    "rss_spread": 0.05,
    "one_record_of_cat": 1.5,
}


class Tool:
    def __init__(self, name, command, checked_against="zel"):
        self.name = name
        self.command = [str(part) for part in command]
        # What its output must equal: "zel" zel's on the job's script, "slice" zel's on the
        # slice script, "cut" the slice output without carriage returns, a record to a line.
        self.checked_against = checked_against


def tools_for(job, zel, have):
    folder = JOBS / job
    slice_script = folder / "slice.zel"
    tools = [Tool("zel", [zel, folder / "script.zel"]),
             Tool("mawk", ["mawk", "-f", folder / "substr.awk"]),
             Tool("gawk substr", ["gawk", "-f", folder / "substr.awk"]),
             Tool("gawk FIELDWIDTHS", ["gawk", "-f", folder / "fields.gawk"]),
             Tool("perl unpack", ["perl", folder / "unpack.pl"])]
    if slice_script.exists():
        tools.append(Tool("zel slice", [zel, slice_script], "slice"))
    columns = (folder / "cut.columns").read_text().strip()
    tools.append(Tool("cut -c", ["cut", "-c" + columns], "cut"))
    return [tool for tool in tools if have(tool.command[0])]


def slice_script_of(job):
    script = JOBS / job / "slice.zel"
    return script if script.exists() else JOBS / job / "script.zel"


def lines_per_record(script):
    """Output lines per record of a script without literals: one more than its line breaks."""
    items = [item for line in script.read_text().splitlines() if not line.startswith("!")
             for item in line.split(",")]
    return 1 + items.count("\\")


# ---------------------------------------------------------------------------------------------
# Running one command


ENVIRONMENT = dict(os.environ, LC_ALL="C")


# A process's peak RSS includes that of the process it was forked from, up to its exec, so a
# child of this Python would report Python's. /usr/bin/time is small and forks the tool itself.
TIME = "/usr/bin/time"


def run_once(command, data, output, scratch, measure_memory):
    """(seconds, peak resident KiB or None, exit status) of command with data as its last
    argument."""
    rss_file = scratch / "rss.txt"
    argv = command + [str(data)]
    if measure_memory:
        argv = [TIME, "-f", "%M", "-o", str(rss_file)] + argv
    write = os.O_WRONLY | os.O_CREAT | os.O_TRUNC
    actions = [(os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0),
               (os.POSIX_SPAWN_OPEN, 1, str(output), write, 0o644),
               (os.POSIX_SPAWN_OPEN, 2, str(scratch / "stderr.txt"), write, 0o644)]
    start = time.perf_counter()
    pid = os.posix_spawnp(argv[0], argv, ENVIRONMENT, file_actions=actions)
    _, status, _ = os.wait4(pid, 0)
    seconds = time.perf_counter() - start
    rss = int(rss_file.read_text().split()[-1]) if measure_memory else None
    return seconds, rss, os.waitstatus_to_exitcode(status)


def run_checked(command, data, output, scratch, measure_memory=True):
    if output != os.devnull and os.path.exists(output):
        os.unlink(output)  # so freeing the last run's pages is not timed
    seconds, rss, status = run_once(command, data, output, scratch, measure_memory)
    if status != 0:
        sys.exit(f"{' '.join(command)} {data}: exit status {status}\n"
                 + (scratch / "stderr.txt").read_text(errors="replace"))
    return seconds, rss


# ---------------------------------------------------------------------------------------------
# Data


def data_file(scratch, kind, records):
    """The generated file, made once; a change to the generator makes it again."""
    stamp = hashlib.sha256((BENCH / "generate.py").read_bytes()).hexdigest()[:8]
    path = scratch / "data" / f"{kind}-{records}-{stamp}.dat"
    if not path.exists():
        path.parent.mkdir(parents=True, exist_ok=True)
        for stale in path.parent.glob(f"{kind}-{records}-*.dat"):
            stale.unlink()
        print(f"generating {path.name} ({records * LINE_LENGTH[kind] / 1e6:.1f} MB)", flush=True)
        partial = path.with_suffix(".partial")
        subprocess.run([sys.executable, BENCH / "generate.py", kind, partial,
                        "--records", str(records)], check=True)
        partial.rename(path)
    return path


def join_slice_lines(source, destination, group):
    """zel's slice output in the form cut prints it: no carriage returns, one line a record."""
    with open(source, "rb") as lines, open(destination, "wb") as out:
        pending = []
        for line in lines:
            pending.append(line.rstrip(b"\r\n"))
            if len(pending) == group:
                out.write(b"".join(pending) + b"\n")
                pending = []
        if pending:
            out.write(b"".join(pending) + b"\n")


def check_outputs(job, tools, data, scratch):
    folder = scratch / "check"
    folder.mkdir(exist_ok=True)
    expected = {"zel": folder / "zel.out", "slice": folder / "slice.out", "cut": folder / "cut.out"}
    zel = tools[0].command[0]
    run_checked(tools[0].command, data, expected["zel"], scratch)
    run_checked([zel, str(slice_script_of(job))], data, expected["slice"], scratch)
    join_slice_lines(expected["slice"], expected["cut"], lines_per_record(slice_script_of(job)))
    for tool in tools[1:]:
        output = folder / "peer.out"
        run_checked(tool.command, data, output, scratch)
        if subprocess.run(["cmp", str(expected[tool.checked_against]), str(output)]).returncode:
            sys.exit(f"{job}: the output of {tool.name} differs from zel's; nothing is timed")
        output.unlink()
    print(f"{job}: {len(tools) - 1} peers give zel's bytes", flush=True)
    shutil.rmtree(folder)


# ---------------------------------------------------------------------------------------------
# Timing


def time_jobs(jobs, repetitions, scratch):
    """times[job][sink][tool] = list of (seconds, rss KiB); cat, the floor of reading and
    writing the same bytes, is timed first to each output."""
    sinks = {"/dev/null": os.devnull, "a file": scratch / "sink.out"}
    times = {job: {sink: {} for sink in sinks} for job in jobs}
    for repetition in range(repetitions):
        print(f"repetition {repetition + 1} of {repetitions}", flush=True)
        for job, (tools, data) in jobs.items():
            for sink, output in sinks.items():
                cat = run_checked(["cat"], data, output, scratch)
                times[job][sink].setdefault("cat", []).append(cat)
                shift = repetition % len(tools)
                for tool in tools[shift:] + tools[:shift]:
                    result = run_checked(tool.command, data, output, scratch)
                    times[job][sink].setdefault(tool.name, []).append(result)
    if os.path.exists(sinks["a file"]):
        os.unlink(sinks["a file"])
    return times


def median_seconds(runs):
    return statistics.median(seconds for seconds, _ in runs)


def median_rss_mib(runs):
    return statistics.median(rss for _, rss in runs) / 1024


def startup_seconds(command, data, scratch):
    runs = [run_checked(command, data, os.devnull, scratch, measure_memory=False)[0]
            for _ in range(STARTUP_RUNS)]
    return statistics.median(runs)


def peak_rss_kib(command, files, scratch):
    """For each file, the median, lowest and highest peak RSS of several runs, the files taken
    in turn. The same run varies by some 40 pages (libc pages mapped around a fault, which
    depends on the page cache), so one run per file says little."""
    runs = [[] for _ in files]
    for _ in range(MEMORY_RUNS):
        for index, data in enumerate(files):
            runs[index].append(run_checked(command, data, os.devnull, scratch)[1])
    return [(statistics.median(kib), min(kib), max(kib)) for kib in runs]


# ---------------------------------------------------------------------------------------------
# Report


def first_line(command):
    try:
        result = subprocess.run(command, capture_output=True, text=True)
        return (result.stdout or result.stderr).splitlines()[0].strip()
    except (OSError, IndexError):
        return "not found"


def machine_lines(zel):
    cpu = next((line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo")
                if line.startswith("model name")), platform.processor())
    memory_kib = next(int(line.split()[1]) for line in open("/proc/meminfo")
                      if line.startswith("MemTotal"))
    commit = first_line(["git", "-C", str(BENCH.parent), "describe", "--always", "--dirty"])
    return [f"Date: {datetime.datetime.now().strftime('%Y-%m-%d %H:%M')}",
            f"Machine: {cpu}, {os.cpu_count()} logical CPUs, {memory_kib / MIB:.0f} GiB, "
            f"Linux {platform.release()}",
            f"zel: {zel}, repository at {commit}",
            f"Peers: {first_line(['mawk', '-W', 'version'])}; {first_line(['gawk', '--version'])}; "
            f"perl {first_line(['perl', '-e', 'print $^V'])}; {first_line(['cut', '--version'])}",
            "All tools run with LC_ALL=C."]


def print_table(job, sink, runs, input_bytes, records):
    mawk = median_seconds(runs["mawk"]) if "mawk" in runs else None
    cat = median_seconds(runs["cat"]) if "cat" in runs else None
    print(f"\n{job}: {records:,} records, {input_bytes / 1e6:.1f} MB, output to {sink}\n")
    print("| tool | seconds | MB/s | peak RSS MiB | time / mawk | time / cat |")
    print("|---|---:|---:|---:|---:|---:|")
    for name, tool_runs in runs.items():
        seconds = median_seconds(tool_runs)
        of_mawk = f"{seconds / mawk:.3f}" if mawk else "-"
        of_cat = f"{seconds / cat:.2f}" if cat else "-"
        print(f"| {name} | {seconds:.3f} | {input_bytes / seconds / 1e6:.0f} | "
              f"{median_rss_mib(tool_runs):.2f} | {of_mawk} | {of_cat} |")


def verdict(passed, text):
    print(f"{'PASS' if passed else 'FAIL'}  {text}")
    return passed


def check_speed(times, job, sink, peer, limit, wording):
    """zel's median time on job to sink at most limit times peer's; nothing if either is
    missing."""
    runs = times.get(job, {}).get(sink, {})
    if "zel" not in runs or peer not in runs:
        return []
    zel, other = median_seconds(runs["zel"]), median_seconds(runs[peer])
    return [verdict(zel <= limit * other,
                    f"{job} to {sink}: zel {zel:.3f} s, {peer} {other:.3f} s, "
                    f"{zel / other:.3f} of {peer}'s time ({wording})")]


# ---------------------------------------------------------------------------------------------


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--zel", required=True, type=pathlib.Path, help="the zel to measure")
    parser.add_argument("--scratch", type=pathlib.Path,
                        default=pathlib.Path(os.environ.get("TMPDIR", "/tmp")) / "zel-bench",
                        help="where data and outputs go (not in the repository)")
    parser.add_argument("--repetitions", type=int, default=3)
    parser.add_argument("--jobs", default="csv,labels,short,wide")
    parser.add_argument("--scale", type=float, default=1.0,
                        help="multiplies the record counts, e.g. 0.1 for a quick run")
    parser.add_argument("--no-gigabyte", action="store_true",
                        help="compare peak memory for 1 MB and 100 MB, not 1 GB")
    parser.add_argument("--no-callgrind", action="store_true")
    options = parser.parse_args()

    zel = options.zel.resolve()
    scratch = options.scratch.resolve()
    if BENCH.parent in scratch.parents or scratch == BENCH.parent:
        sys.exit("the scratch folder must lie outside the repository")
    scratch.mkdir(parents=True, exist_ok=True)
    names = [name.strip() for name in options.jobs.split(",") if name.strip()]
    if unknown := [name for name in names if name not in DATA_OF_JOB]:
        sys.exit(f"no such job: {', '.join(unknown)}; the jobs are {', '.join(DATA_OF_JOB)}")
    have = lambda program: os.path.isabs(program) or shutil.which(program) is not None
    if not os.access(TIME, os.X_OK):
        sys.exit(f"{TIME} is needed for the peak memory (Debian package time)")
    for program in ("mawk", "gawk", "perl", "cut"):
        if not have(program):
            print(f"note: {program} is not installed; its rows are skipped")

    machine = machine_lines(zel)  # now, before the repository can move on during the run
    counts = {kind: max(1, int(records * options.scale))
              for kind, records in DEFAULT_RECORDS.items()}
    jobs = {}
    for job in names:
        kind = DATA_OF_JOB[job]
        jobs[job] = (tools_for(job, zel, have), data_file(scratch, kind, counts[kind]))

    for job, (tools, data) in jobs.items():
        check_outputs(job, tools, data, scratch)

    times = time_jobs(jobs, options.repetitions, scratch)

    print()
    for line in machine:
        print(line)
    print(f"Medians of {options.repetitions} repetitions, the tools in a different order each time.")
    for job, (tools, data) in jobs.items():
        records = counts[DATA_OF_JOB[job]]
        for sink, runs in times[job].items():
            print_table(job, sink, runs, os.path.getsize(data), records)

    # Memory and start-up, always on the csv job.
    csv_script = [str(zel), str(JOBS / "csv" / "script.zel")]
    small = data_file(scratch, "csv", 1_000_000 // LINE_LENGTH["csv"])
    large_records = (100_000_000 if options.no_gigabyte else 1_000_000_000) // LINE_LENGTH["csv"]
    large = data_file(scratch, "csv", large_records)
    (rss_small, small_low, small_high), (rss_large, large_low, large_high) = peak_rss_kib(
        csv_script, [small, large], scratch)
    one_record = data_file(scratch, "csv", 1)
    startup = startup_seconds(csv_script, one_record, scratch)
    cat_startup = startup_seconds(["cat"], one_record, scratch)
    large_name = f"{os.path.getsize(large) / 1e9:.2f} GB"
    print(f"\nPeak RSS of zel on csv, median of {MEMORY_RUNS} runs: "
          f"{rss_small / 1024:.2f} MiB for 1 MB ({small_low / 1024:.2f} to "
          f"{small_high / 1024:.2f}), {rss_large / 1024:.2f} MiB for {large_name} "
          f"({large_low / 1024:.2f} to {large_high / 1024:.2f})")
    print(f"Run on a 1-record file (median of {STARTUP_RUNS}): zel {startup * 1e3:.2f} ms, "
          f"cat {cat_startup * 1e3:.2f} ms")

    instructions = {}
    if not options.no_callgrind and have("valgrind"):
        instructions = profile(jobs, zel, scratch, have)
    elif not options.no_callgrind:
        print("note: valgrind is not installed; no instruction counts")

    print("\nTargets")
    results = []
    results += check_speed(times, "csv", "/dev/null", "mawk", TARGETS["csv_of_mawk_to_null"],
                           "at least 10 times as fast")
    results += check_speed(times, "csv", "a file", "cat", TARGETS["csv_of_cat_to_file"],
                           "at most 1.6 times cat's")
    if "csv" in instructions:
        per_record = instructions["csv"]
        results.append(verdict(per_record <= TARGETS["csv_instructions_per_record"],
                               f"csv: {per_record:.0f} instructions per record (at most 350)"))
    for job in ("short", "labels", "wide"):
        results += check_speed(times, job, "/dev/null", "mawk",
                               TARGETS["others_of_mawk_to_null"], "at least 8 times as fast")
    for job in ("labels", "wide"):
        results += check_speed(times, job, "a file", "mawk",
                               TARGETS["labels_wide_of_mawk_to_file"], "at least 6 times as fast")
    zel_rss = [rss for job in times.values() for sink in job.values()
               for name, runs in sink.items() if name.startswith("zel") for _, rss in runs]
    peak = max(zel_rss + [small_high, large_high]) / 1024
    results.append(verdict(peak <= TARGETS["peak_rss_mib"],
                           f"peak RSS of zel over all runs: {peak:.2f} MiB (at most 2.5 MiB)"))
    spread = abs(rss_large - rss_small) / min(rss_large, rss_small)
    results.append(verdict(spread <= TARGETS["rss_spread"],
                           f"peak RSS for 1 MB and {large_name} differ by {spread:.1%} "
                           "(at most 5%)"))
    results.append(verdict(startup <= TARGETS["one_record_of_cat"] * cat_startup,
                           f"a run on a 1-record file: {startup * 1e3:.2f} ms, cat "
                           f"{cat_startup * 1e3:.2f} ms (at most 1.5 times cat's)"))
    print(f"\n{sum(results)} of {len(results)} targets met")
    return 0 if all(results) else 1


def profile(jobs, zel, scratch, have):
    """Instructions per record of zel on each job, less the cost of starting a run."""
    folder = scratch / "callgrind"
    folder.mkdir(exist_ok=True)
    per_record = {}
    print(f"\nInstructions per record (callgrind, {PROFILE_RECORDS:,} records, "
          "less a 1-record run)\n")
    print("| job | tool | instructions per record | whole run |")
    print("|---|---|---:|---:|")
    csv_profile = None
    for job in jobs:
        kind = DATA_OF_JOB[job]
        data = data_file(scratch, kind, PROFILE_RECORDS)
        one = data_file(scratch, kind, 1)
        candidates = [("zel", [str(zel), str(JOBS / job / "script.zel")])]
        if job == "csv" and have("mawk"):
            candidates.append(("mawk", ["mawk", "-f", str(JOBS / job / "substr.awk")]))
        for name, command in candidates:
            profile_file = folder / f"{job}.{name}.callgrind"
            total = callgrind.count(command, data, profile_file)
            start = callgrind.count(command, one, folder / "one.callgrind")
            count = (total - start) / (PROFILE_RECORDS - 1)
            if name == "zel":
                per_record[job] = count
            if (job, name) == ("csv", "zel"):
                csv_profile = profile_file
            print(f"| {job} | {name} | {count:.0f} | {total:,} |")
    if csv_profile:
        print(f"\nzel on csv, top functions by their own instructions ({csv_profile})\n")
        print("| function | instructions | per record |")
        print("|---|---:|---:|")
        for instructions, function in callgrind.top_functions(csv_profile, 15):
            print(f"| {function} | {instructions:,} | {instructions / PROFILE_RECORDS:.1f} |")
    return per_record


if __name__ == "__main__":
    sys.exit(main())
