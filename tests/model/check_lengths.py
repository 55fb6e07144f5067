"""Runs zel and zel-check on the random scripts of the differential test and
compares the piece lengths and output columns zel-check lists with the lengths
of the lines zel really writes.

    python3 check_lengths.py PATH_OF_ZEL PATH_OF_ZEL_CHECK [--seed N]
                             [--cases N] [--jobs N]

For every script: each entry's piece must start where the pieces before it
(and their separators) end, the lines those pieces make must be as long as
the lines zel writes for every record, and a stop must be the one zel gives.
The exit status is 1 when any script disagrees.
"""

import argparse
import concurrent.futures
import os
import pathlib
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import differential  # noqa: E402

ROW = re.compile(rb"^ *(\d+)  (\d+):(\d+) +(\S+) +(\d*) +(.*)$")

class Listing:
    """What zel-check says of a script, read back from its listing."""

    def __init__(self, text):
        lines = text.split(b"\n")
        header = lines[0]
        self.compile_stop = None
        if b"zel stops before reading any record: " in header:
            self.compile_stop = header.split(b"record: ", 1)[1]
            return
        self.separated = b"after every piece but the last" in header
        self.count = int(re.search(rb": (\d+) entr", header).group(1))
        self.rows = []  # (line, column, length, is a line break) of the pieces
        self.stops = False
        self.lengths = []
        in_table = False
        for line in lines[1:]:
            if line.startswith(b"output line "):
                self.lengths.append(int(line.split(b": ")[1].split(b" ")[0]))
            if line.startswith(b"The first record stops"):
                self.stops = True
            if line.startswith(b"entry  script"):
                in_table = True
                continue
            if not line:
                in_table = False
            if not in_table:
                continue
            # number, script line:column, output line:column, length, what it does, the item
            fields = line.split()
            if fields[2] in (b"stops", b"-"):
                continue
            out_line, out_column = (int(n) for n in fields[2].split(b":"))
            self.rows.append((out_line, out_column, int(fields[3]), fields[4:6] == [b"line", b"break"]))

    def lines_from_pieces(self):
        """The line lengths the pieces add up to, or the reason they do not fit together."""
        at, line, lengths = 1, 1, []
        for index, (out_line, out_column, length, line_break) in enumerate(self.rows):
            if (out_line, out_column) != (line, at):
                return f"entry {index + 1} listed at {out_line}:{out_column}, its place is {line}:{at}"
            if line_break:
                lengths.append(at - 1)
                line, at = line + 1, 1
            at += length
            if self.separated and index + 1 < self.count:
                at += 1
        if not self.stops:
            lengths.append(at - 1)
        return lengths

def check_case(zel, zel_check, folder, seed, number):
    rng = differential.CaseRandom(f"{seed}:{number}")
    script = differential.script_bytes(rng)
    data = differential.data_bytes(rng)
    (folder / "script").write_bytes(script)
    (folder / "data").write_bytes(data)
    zel_run = subprocess.run([zel, "script", "data"], cwd=folder, capture_output=True, timeout=20)
    check_run = subprocess.run([zel_check, "script"], cwd=folder, capture_output=True, timeout=20)
    if check_run.returncode not in (0, 1) or check_run.stderr:
        return f"zel-check ended with {check_run.returncode}: {check_run.stderr!r}"
    listing = Listing(check_run.stdout)
    out = zel_run.stdout
    if listing.compile_stop is not None:
        expected = listing.compile_stop + b"\r\n"
        return None if out == expected else f"zel wrote {out[:80]!r}, zel-check says it stops with {listing.compile_stop!r}"

    from_pieces = listing.lines_from_pieces()
    if isinstance(from_pieces, str):
        return from_pieces
    if from_pieces != listing.lengths:
        return f"pieces add up to lines {from_pieces}, the listing says {listing.lengths}"
    if not out:
        return None  # no records: nothing to compare with
    written = out[:-2].split(b"\r\n") if out.endswith(b"\r\n") else [out]
    if listing.stops:
        want = len(from_pieces)
        # After lines, the stop message follows the last line's line end and gets one more.
        stop = [b"Error in script-file", b""] if want else [b"Error in script-file"]
        if written[want:] != stop or [len(w) for w in written[:want]] != from_pieces:
            return f"zel wrote lines of {[len(w) for w in written]}, zel-check says {from_pieces} then the stop"
        return None
    if zel_run.returncode != 0:
        return f"zel ended with {zel_run.returncode}, zel-check lists no stop"
    per_record = len(from_pieces)
    if len(written) % per_record:
        return f"zel wrote {len(written)} lines, not a multiple of {per_record}"
    for start in range(0, len(written), per_record):
        lengths = [len(w) for w in written[start : start + per_record]]
        if lengths != from_pieces:
            return f"a record's lines are {lengths} long, zel-check says {from_pieces}"
    return None

worker_folder = None

def start_worker(parent):
    global worker_folder
    worker_folder = pathlib.Path(parent) / str(os.getpid())
    worker_folder.mkdir()

def check_batch(zel, zel_check, seed, numbers):
    found = []
    for number in numbers:
        problem = check_case(zel, zel_check, worker_folder, seed, number)
        if problem:
            found.append((number, problem))
    return found

def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("zel")
    parser.add_argument("zel_check")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--cases", type=int, default=10000)
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    options = parser.parse_args()
    zel = str(pathlib.Path(options.zel).resolve())
    zel_check = str(pathlib.Path(options.zel_check).resolve())
    numbers = range(options.cases)
    batches = [numbers[start : start + 50] for start in range(0, len(numbers), 50)]
    problems = []
    with tempfile.TemporaryDirectory(prefix="zel-check-lengths-") as parent:
        with concurrent.futures.ProcessPoolExecutor(
            max_workers=options.jobs, initializer=start_worker, initargs=(parent,)
        ) as pool:
            for found in pool.map(check_batch, [zel] * len(batches), [zel_check] * len(batches),
                                  [options.seed] * len(batches), batches):
                problems.extend(found)
    for number, problem in sorted(problems)[:10]:
        print(f"seed {options.seed} case {number}: {problem}")
    print(f"{options.cases} scripts, seed {options.seed}, {len(problems)} disagreements")
    return 1 if problems else 0

if __name__ == "__main__":
    sys.exit(main())
