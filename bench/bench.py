#!/usr/bin/env python3
"""Times zel and zel-csv beside their peers on the six jobs and checks the targets.

Every peer's output is compared with zel's, or zel-csv's on the layout job (cmp), before
anything is timed. Then all tools run side by side, in a different order in each repetition,
to /dev/null and to a file; the table gives medians. Instruction counts come from callgrind on
100,000-record files.
"""

import argparse
import datetime
import hashlib
import itertools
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
# of all tools short. The layout job is zel-csv's: the csv records to CSV by a record layout.
# So is the mainframe job: EBCDIC records of a copybook, with no line ends, which no peer reads.
DATA_OF_JOB = {"csv": "csv", "labels": "csv", "short": "short", "wide": "wide", "layout": "csv",
               "mainframe": "mainframe"}
LINE_LENGTH = {"csv": 121, "short": 21, "wide": 1025, "mainframe": 602}
DEFAULT_RECORDS = {"csv": 2_000_000, "short": 6_000_000, "wide": 120_000, "mainframe": 400_000}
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
    "zel_csv_of_mawk": 1 / 10,
    "zel_csv_of_pandas": 1 / 30,
    "zel_csv_peak_rss_mib": 4,
    "mainframe_records_a_second": 1_000_000,
    # zel-csv on the layout job: no more than when the record types and other formats came,
    # and the one-core cost that leaves room for threads to pay.
    "layout_instructions_per_record": 1_956,
    "layout_one_core_instructions_per_record": 1_200,
}


class Tool:
    def __init__(self, name, command, checked_against="zel"):
        self.name = name
        self.command = [str(part) for part in command]
        # What its output must equal: "zel" zel's on the job's script, "slice" zel's on the
        # slice script, "cut" the slice output without carriage returns, a record to a line,
        # "zel-csv" zel-csv's on the layout job; "close" is told how near it comes to
        # zel-csv's, None is not compared.
        self.checked_against = checked_against


def python_with_pandas():
    """A Python that imports pandas: Debian's python3-pandas serves /usr/bin/python3, which
    need not be the python3 on the PATH."""
    for python in dict.fromkeys(["/usr/bin/python3", sys.executable, shutil.which("python3")]):
        if python and subprocess.run([python, "-c", "import pandas"],
                                     capture_output=True).returncode == 0:
            return python
    return None


def tools_for(job, zel, zel_csv, have):
    if job == "layout":
        return layout_tools(zel, zel_csv, have)
    if job == "mainframe":
        return [Tool("zel-csv", mainframe_command(zel_csv), "expected")]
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


def layout_tools(zel, zel_csv, have):
    """zel-csv, the same conversion in awk and in pandas, and zel on the csv job's script,
    which reads the same records but writes its own lines, for reference."""
    folder = JOBS / "layout"
    python = python_with_pandas()
    tools = [Tool("zel-csv", [zel_csv, folder / "layout.csv"], "zel-csv"),
             Tool("mawk", ["mawk", "-f", folder / "convert.awk"], "zel-csv"),
             Tool("gawk", ["gawk", "-f", folder / "convert.awk"], "zel-csv")]
    if python:
        tools.append(Tool("pandas", [python, folder / "read_fwf.py"], "close"))
    else:
        print("note: no Python imports pandas (Debian package python3-pandas); its rows are "
              "skipped")
    tools.append(Tool("zel", [zel, JOBS / "csv" / "script.zel"], None))
    return [tool for tool in tools if have(tool.command[0])]


def mainframe_command(zel_csv):
    return [zel_csv, "--encoding", "cp037", JOBS / "mainframe" / "account.cpy"]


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


def data_file(scratch, kind, records, expected=False):
    """The generated file, made once; a change to the generator makes it again. With expected,
    the mainframe records come with the CSV they must give, beside them as .csv."""
    stamp = hashlib.sha256((BENCH / "generate.py").read_bytes()).hexdigest()[:8]
    path = scratch / "data" / f"{kind}-{records}-{stamp}.dat"
    if not path.exists() or (expected and not path.with_suffix(".csv").exists()):
        path.parent.mkdir(parents=True, exist_ok=True)
        for stale in path.parent.glob(f"{kind}-{records}-*.*"):
            stale.unlink()
        print(f"generating {path.name} ({records * LINE_LENGTH[kind] / 1e6:.1f} MB)", flush=True)
        partial = path.with_suffix(".partial")
        command = [sys.executable, BENCH / "generate.py", kind, partial, "--records", str(records)]
        if expected:
            command += ["--csv", path.with_suffix(".csv")]
        subprocess.run(command, check=True)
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
    """Stops the run unless every peer gives the reference's bytes; returns what is said of
    the peers that need only come close."""
    folder = scratch / "check"
    folder.mkdir(exist_ok=True)
    reference = tools[0]
    expected = {reference.name: folder / "reference.out"}
    run_checked(reference.command, data, expected[reference.name], scratch)
    if job == "mainframe":
        if subprocess.run(["cmp", str(expected[reference.name]),
                           str(data.with_suffix(".csv"))]).returncode:
            sys.exit("mainframe: zel-csv's output differs from the CSV the records were made "
                     "with; nothing is timed")
        print("mainframe: zel-csv gives the CSV the records were made with", flush=True)
        shutil.rmtree(folder)
        return {}
    if job != "layout":
        expected.update(slice=folder / "slice.out", cut=folder / "cut.out")
        run_checked([reference.command[0], str(slice_script_of(job))], data, expected["slice"],
                    scratch)
        join_slice_lines(expected["slice"], expected["cut"],
                         lines_per_record(slice_script_of(job)))
    exact = [tool for tool in tools[1:] if tool.checked_against in expected]
    closeness = {}
    for tool in tools[1:]:
        if tool.checked_against is None:
            continue
        output = folder / "peer.out"
        run_checked(tool.command, data, output, scratch)
        if tool in exact:
            if subprocess.run(["cmp", str(expected[tool.checked_against]),
                               str(output)]).returncode:
                sys.exit(f"{job}: the output of {tool.name} differs from {reference.name}'s; "
                         "nothing is timed")
        else:
            closeness[tool.name] = how_close(expected[reference.name], output)
            print(f"{job}: {tool.name}: {closeness[tool.name]}", flush=True)
        output.unlink()
    if job == "layout":
        check_edge_records(tools[0], exact, scratch)
    print(f"{job}: {len(exact)} peers give {reference.name}'s bytes", flush=True)
    shutil.rmtree(folder)
    return closeness


def check_edge_records(reference, peers, scratch):
    """The generated records hold no sign after a number, no quote in a code, no CR inside a
    field; edges.dat does, and the peers must convert it as zel-csv does too."""
    edges = JOBS / "layout" / "edges.dat"
    expected, output = scratch / "check" / "edges.out", scratch / "check" / "peer.out"
    run_checked(reference.command, edges, expected, scratch)
    for tool in peers:
        run_checked(tool.command, edges, output, scratch)
        if subprocess.run(["cmp", str(expected), str(output)]).returncode:
            sys.exit(f"layout: the output of {tool.name} on {edges.name} differs from "
                     f"{reference.name}'s; nothing is timed")


def how_close(expected, output):
    """How many rows of output differ from the expected ones, and the first that does."""
    with open(expected, "rb") as wanted, open(output, "rb") as got:
        rows = differing = 0
        first = None
        for want, have in itertools.zip_longest(wanted, got):
            rows += 1
            if want != have:
                differing += 1
                first = first or (rows, want, have)
    if not differing:
        return "the same bytes"
    row, want, have = first
    return (f"{differing:,} of {rows:,} rows differ; the first is row {row:,}: "
            f"{have!r} where {want!r} is expected")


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


def machine_lines(zel, zel_csv, jobs):
    cpu = next((line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo")
                if line.startswith("model name")), platform.processor())
    memory_kib = next(int(line.split()[1]) for line in open("/proc/meminfo")
                      if line.startswith("MemTotal"))
    commit = first_line(["git", "-C", str(BENCH.parent), "describe", "--always", "--dirty"])
    return [f"Date: {datetime.datetime.now().strftime('%Y-%m-%d %H:%M')}",
            f"Machine: {cpu}, {os.cpu_count()} logical CPUs, {memory_kib / MIB:.0f} GiB, "
            f"Linux {platform.release()}",
            f"zel: {zel}, repository at {commit}",
            f"zel-csv: {zel_csv}",
            f"Peers: {first_line(['mawk', '-W', 'version'])}; {first_line(['gawk', '--version'])}; "
            f"perl {first_line(['perl', '-e', 'print $^V'])}; {first_line(['cut', '--version'])}"
            + pandas_version(jobs),
            "All tools run with LC_ALL=C."]


def pandas_version(jobs):
    tools = jobs.get("layout", ([], None))[0]
    pandas = next((tool for tool in tools if tool.name == "pandas"), None)
    if pandas is None:
        return ""
    python = pandas.command[0]
    version = first_line([python, "-c", "import pandas, platform; "
                          "print(pandas.__version__, 'on Python', platform.python_version())"])
    return f"; pandas {version}"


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


def possessive(name):
    return name + ("'" if name.endswith("s") else "'s")


def check_speed(times, job, sink, peer, limit, wording, tool="zel"):
    """tool's median time on job to sink at most limit times peer's; nothing if either is
    missing."""
    runs = times.get(job, {}).get(sink, {})
    if tool not in runs or peer not in runs:
        return []
    mine, other = median_seconds(runs[tool]), median_seconds(runs[peer])
    return [verdict(mine <= limit * other,
                    f"{job} to {sink}: {tool} {mine:.3f} s, {peer} {other:.3f} s, "
                    f"{mine / other:.3f} of {possessive(peer)} time ({wording})")]


# ---------------------------------------------------------------------------------------------


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--zel", required=True, type=pathlib.Path, help="the zel to measure")
    parser.add_argument("--zel-csv", type=pathlib.Path,
                        help="the zel-csv to measure (by default the one beside zel)")
    parser.add_argument("--scratch", type=pathlib.Path,
                        default=pathlib.Path(os.environ.get("TMPDIR", "/tmp")) / "zel-bench",
                        help="where data and outputs go (not in the repository)")
    parser.add_argument("--repetitions", type=int, default=3)
    parser.add_argument("--jobs", default="csv,labels,short,wide,layout,mainframe")
    parser.add_argument("--scale", type=float, default=1.0,
                        help="multiplies the record counts, e.g. 0.1 for a quick run")
    parser.add_argument("--no-gigabyte", action="store_true",
                        help="compare peak memory for 1 MB and 100 MB, not 1 GB")
    parser.add_argument("--no-callgrind", action="store_true")
    options = parser.parse_args()

    zel = options.zel.resolve()
    zel_csv = (options.zel_csv or zel.parent / "zel-csv").resolve()
    scratch = options.scratch.resolve()
    if BENCH.parent in scratch.parents or scratch == BENCH.parent:
        sys.exit("the scratch folder must lie outside the repository")
    scratch.mkdir(parents=True, exist_ok=True)
    names = [name.strip() for name in options.jobs.split(",") if name.strip()]
    if unknown := [name for name in names if name not in DATA_OF_JOB]:
        sys.exit(f"no such job: {', '.join(unknown)}; the jobs are {', '.join(DATA_OF_JOB)}")
    if {"layout", "mainframe"} & set(names) and not os.access(zel_csv, os.X_OK):
        sys.exit(f"{zel_csv} is not a program; give --zel-csv or build it")
    have = lambda program: os.path.isabs(program) or shutil.which(program) is not None
    if not os.access(TIME, os.X_OK):
        sys.exit(f"{TIME} is needed for the peak memory (Debian package time)")
    for program in ("mawk", "gawk", "perl", "cut"):
        if not have(program):
            print(f"note: {program} is not installed; its rows are skipped")

    counts = {kind: max(1, int(records * options.scale))
              for kind, records in DEFAULT_RECORDS.items()}
    jobs = {}
    for job in names:
        kind = DATA_OF_JOB[job]
        jobs[job] = (tools_for(job, zel, zel_csv, have),
                     data_file(scratch, kind, counts[kind], expected=job == "mainframe"))
    machine = machine_lines(zel, zel_csv, jobs)  # before the repository can move on

    closeness = {}
    for job, (tools, data) in jobs.items():
        closeness[job] = check_outputs(job, tools, data, scratch)

    times = time_jobs(jobs, options.repetitions, scratch)

    print()
    for line in machine:
        print(line)
    print(f"Medians of {options.repetitions} repetitions, the tools in a different order each time.")
    for job, (tools, data) in jobs.items():
        records = counts[DATA_OF_JOB[job]]
        for sink, runs in times[job].items():
            print_table(job, sink, runs, os.path.getsize(data), records)
        for name, words in closeness[job].items():
            print(f"\n{job}: the output of {name} against {tools[0].name}'s: {words}")

    # Memory and start-up on the csv records: zel's on its csv job, zel-csv's on the layout.
    programs = {}
    if set(names) - {"layout", "mainframe"}:
        programs["zel"] = [str(zel), str(JOBS / "csv" / "script.zel")]
    if "layout" in names:
        programs["zel-csv"] = [str(zel_csv), str(JOBS / "layout" / "layout.csv")]
    large_records = (100_000_000 if options.no_gigabyte else 1_000_000_000) // LINE_LENGTH["csv"]
    large_name = f"{large_records * LINE_LENGTH['csv'] / 1e9:.2f} GB"
    if programs:
        small = data_file(scratch, "csv", 1_000_000 // LINE_LENGTH["csv"])
        large = data_file(scratch, "csv", large_records)
    memory = {}
    print()
    for name, command in programs.items():
        memory[name] = peak_rss_kib(command, [small, large], scratch)
        (rss_small, small_low, small_high), (rss_large, large_low, large_high) = memory[name]
        print(f"Peak RSS of {name} on the csv records, median of {MEMORY_RUNS} runs: "
              f"{rss_small / 1024:.2f} MiB for 1 MB ({small_low / 1024:.2f} to "
              f"{small_high / 1024:.2f}), {rss_large / 1024:.2f} MiB for {large_name} "
              f"({large_low / 1024:.2f} to {large_high / 1024:.2f})")
    if "mainframe" in names:
        mainframe_files = [data_file(scratch, "mainframe", 1_000_000 // LINE_LENGTH["mainframe"]),
                           data_file(scratch, "mainframe", large_records * LINE_LENGTH["csv"]
                                     // LINE_LENGTH["mainframe"])]
        memory["mainframe"] = peak_rss_kib(mainframe_command(zel_csv), mainframe_files, scratch)
        (rss_small, small_low, small_high), (rss_large, large_low, large_high) = memory["mainframe"]
        print(f"Peak RSS of zel-csv on the mainframe records, median of {MEMORY_RUNS} runs: "
              f"{rss_small / 1024:.2f} MiB for 1 MB ({small_low / 1024:.2f} to "
              f"{small_high / 1024:.2f}), {rss_large / 1024:.2f} MiB for "
              f"{os.path.getsize(mainframe_files[1]) / 1e9:.2f} GB ({large_low / 1024:.2f} to "
              f"{large_high / 1024:.2f})")
    startup = cat_startup = None
    if "zel" in programs:
        one_record = data_file(scratch, "csv", 1)
        startup = startup_seconds(programs["zel"], one_record, scratch)
        cat_startup = startup_seconds(["cat"], one_record, scratch)
        print(f"Run on a 1-record file (median of {STARTUP_RUNS}): zel {startup * 1e3:.2f} ms, "
              f"cat {cat_startup * 1e3:.2f} ms")

    instructions = {}
    if not options.no_callgrind and have("valgrind"):
        instructions = profile(jobs, scratch, have)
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
    if "zel" in programs:
        results += check_memory(times, "zel", ["zel", "zel slice"], memory["zel"],
                                TARGETS["peak_rss_mib"], large_name)
        results.append(verdict(startup <= TARGETS["one_record_of_cat"] * cat_startup,
                               f"a run on a 1-record file: {startup * 1e3:.2f} ms, cat "
                               f"{cat_startup * 1e3:.2f} ms (at most 1.5 times cat's)"))
    for sink in ("/dev/null", "a file"):
        results += check_speed(times, "layout", sink, "mawk", TARGETS["zel_csv_of_mawk"],
                               "at least 10 times as fast", tool="zel-csv")
        results += check_speed(times, "layout", sink, "pandas", TARGETS["zel_csv_of_pandas"],
                               "at least 30 times as fast", tool="zel-csv")
    if "layout" in instructions:
        per_record = instructions["layout"]
        for target in ("layout_instructions_per_record", "layout_one_core_instructions_per_record"):
            results.append(verdict(per_record <= TARGETS[target],
                                   f"layout: zel-csv {per_record:.0f} instructions per record "
                                   f"(at most {TARGETS[target]:,})"))
    if "zel-csv" in programs:
        results += check_memory(times, "zel-csv", ["zel-csv"], memory["zel-csv"],
                                TARGETS["zel_csv_peak_rss_mib"], large_name)
    if "mainframe" in names:
        results += check_mainframe(times, counts["mainframe"], memory["mainframe"])
    print(f"\n{sum(results)} of {len(results)} targets met")
    return 0 if all(results) else 1


def check_mainframe(times, records, memory):
    """Records a second to each output, and memory flat in the file size."""
    results = []
    target = TARGETS["mainframe_records_a_second"]
    for sink, runs in times["mainframe"].items():
        rate = records / median_seconds(runs["zel-csv"])
        results.append(verdict(rate >= target, f"mainframe to {sink}: zel-csv {rate:,.0f} "
                                                f"records a second (at least {target:,})"))
    (rss_small, _, _), (rss_large, _, _) = memory
    spread = abs(rss_large - rss_small) / min(rss_large, rss_small)
    results.append(verdict(spread <= TARGETS["rss_spread"],
                           f"peak RSS of zel-csv on the mainframe records for 1 MB and the large "
                           f"file differ by {spread:.1%} (at most {TARGETS['rss_spread']:.0%})"))
    return results


def check_memory(times, program, tool_names, memory, limit_mib, large_name):
    """The highest peak RSS of the program's runs at most limit_mib, and its medians for the
    small and the large file within the spread allowed."""
    (rss_small, _, small_high), (rss_large, _, large_high) = memory
    rss = [rss for job in times.values() for sink in job.values()
           for name, runs in sink.items() if name in tool_names for _, rss in runs]
    peak = max(rss + [small_high, large_high]) / 1024
    spread = abs(rss_large - rss_small) / min(rss_large, rss_small)
    return [verdict(peak <= limit_mib,
                    f"peak RSS of {program} over all runs: {peak:.2f} MiB "
                    f"(at most {limit_mib:g} MiB)"),
            verdict(spread <= TARGETS["rss_spread"],
                    f"peak RSS of {program} for 1 MB and {large_name} differ by {spread:.1%} "
                    f"(at most {TARGETS['rss_spread']:.0%})")]


def profile(jobs, scratch, have):
    """Instructions per record of zel, or zel-csv on its jobs, on each job, less the
    cost of starting a run; mawk's on csv and layout beside them."""
    folder = scratch / "callgrind"
    folder.mkdir(exist_ok=True)
    for kind in {DATA_OF_JOB[job] for job in jobs}:  # made first, so no note splits the table
        data_file(scratch, kind, PROFILE_RECORDS)
        data_file(scratch, kind, 1)
    per_record = {}
    print(f"\nInstructions per record (callgrind, {PROFILE_RECORDS:,} records, "
          "less a 1-record run)\n")
    print("| job | tool | instructions per record | whole run |")
    print("|---|---|---:|---:|")
    listed = []
    for job, (tools, _) in jobs.items():
        kind = DATA_OF_JOB[job]
        data = data_file(scratch, kind, PROFILE_RECORDS)
        one = data_file(scratch, kind, 1)
        measured = tools[0].name
        candidates = [tool for tool in tools
                      if tool.name == measured or (tool.name == "mawk" and job in ("csv", "layout"))]
        for tool in candidates:
            profile_file = folder / f"{job}.{tool.name}.callgrind"
            command = tool.command
            if tool.name == "zel-csv":
                # The count is one core's: by default zel-csv converts a file on every core.
                command = [command[0], "--jobs", "1", *command[1:]]
            total = callgrind.count(command, data, profile_file)
            start = callgrind.count(command, one, folder / "one.callgrind")
            count = (total - start) / (PROFILE_RECORDS - 1)
            if tool.name == measured:
                per_record[job] = count
                if job in ("csv", "layout", "mainframe"):
                    listed.append((job, measured, profile_file))
            print(f"| {job} | {tool.name} | {count:.0f} | {total:,} |")
    for job, name, profile_file in listed:
        print(f"\n{name} on {job}, top functions by their own instructions ({profile_file})\n")
        print("| function | instructions | per record |")
        print("|---|---:|---:|")
        for instructions, function in callgrind.top_functions(profile_file, 15):
            print(f"| {function} | {instructions:,} | {instructions / PROFILE_RECORDS:.1f} |")
    return per_record


if __name__ == "__main__":
    sys.exit(main())
