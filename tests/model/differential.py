"""Runs the built zel and the model on random scripts and data and compares them.

    python3 differential.py PATH_OF_ZEL [--seed N] [--first K] [--cases N]
                            [--seconds S] [--jobs N] [--save-dir DIR]
                            [--max-reports N]

Each case is drawn from its own generator seeded by (seed, case number), so a
case can be reproduced alone with --seed S --first K --cases 1. Every
mismatch is saved under the save folder, and the first ones are printed as
Python byte literals with both outputs; the exit status is 1 when there was
any.
"""

import argparse
import concurrent.futures
import os
import pathlib
import random
import subprocess
import sys
import tempfile
import time

# The test runs from the source tree, which it must leave as it found it.
sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import zel_model  # noqa: E402


class CaseRandom(random.Random):
    """The generator of one case, with how often its items and numbers are
    malformed; most cases are mostly clean so that runs get past the first bad
    number and write lines."""

    def __init__(self, seed):
        super().__init__(seed)
        self.wildness = self.choice([0.0, 0.0, 0.01, 0.03, 0.1, 0.4])


# Numbers ------------------------------------------------------------------------


MALFORMED_NUMBERS = [
    ["", "0", "00", "007", " 7", "  7", "\t7", "7 ", "0-5"],
    ["-", "+", "-1", "-5", "+3", "-99", "+12", "5-1", "+-1"],
    ["#", "#F", "#FF", "#1f", "2#1", "9#8", "10#", "-#F", "1#1", "1#0", "1#", "37#", "#G", "36#z", "#1#"],
    ["1.0", "abc", "x", "***", "1,", "1,x", "\x00", "\x005", "1\x005", "1\x00x", "\x00#G", "\xe9", "\r"],
]


def column_number(rng):
    """A number as a script writer might put it, now and then malformed."""
    if rng.random() > rng.wildness:
        roll = rng.random()
        if roll < 0.85:
            return str(rng.randint(1, 40))
        if roll < 0.93:
            return str(rng.randint(990, 999))
        return str(rng.randint(0, 999))
    roll = rng.random()
    if roll < 0.7:
        return rng.choice(rng.choice(MALFORMED_NUMBERS))
    if roll < 0.85:
        return str(rng.randint(1000, 99999))
    return "".join(rng.choice("0123456789 -+#aZ\t") for _ in range(rng.randint(1, 5)))


def width_number(rng):
    if rng.random() > rng.wildness:
        return str(rng.randint(0, 7)) if rng.random() < 0.8 else str(rng.randint(8, 20))
    roll = rng.random()
    if roll < 0.4:
        return rng.choice(["", "-1", "-7", "+3", "#5", "#F", "600", "999"])
    return column_number(rng)


# Script items ---------------------------------------------------------------------


def literal_text(rng):
    roll = rng.random()
    if roll < 0.5:
        alphabet = "abcXYZ 019-:;"
        return "".join(rng.choice(alphabet) for _ in range(rng.randint(0, 8)))
    if roll < 0.75:
        alphabet = 'ab,"  \t:@%\\m'
        return "".join(rng.choice(alphabet) for _ in range(rng.randint(0, 10)))
    if roll < 0.92:
        return "".join(rng.choice("abcdefgh,") for _ in range(rng.randint(18, 32)))
    return "".join(rng.choice('xyz,"') for _ in range(rng.randint(30, 120)))


def column_range(rng):
    first = column_number(rng)
    if first.isdigit() and rng.random() > rng.wildness:
        last = str(max(0, int(first) - 1 + rng.choice([0, 1, 1, 2, 5, 10, 30])))
    else:
        last = column_number(rng)
    return first + ":" + last


def short_item(rng):
    return rng.choice(["\\", "@2", "%", "1:3", "m2:2", '"a"', "7", " "])


def wide_range(rng):
    """A range of hundreds of columns, often one that nearly fills an output line."""
    first = rng.randint(-5, 600)
    span = rng.randint(50, 520) if rng.random() < 0.5 else rng.randint(505, 514)
    return f"{rng.choice(['', 'm'])}{first}:{first + span - 1}"


# Valid ranges of 3 to 7 characters, to fill a script text to an exact length.
FILLER_ITEMS = ["1:1", "1:01", "01:01", "01:001", "001:001"]


def joined_length(lines):
    """The length of the script text these lines join to, before a directive is removed."""
    return sum(len(line[:513].rstrip(" ")) + 1 for line in lines if not line.startswith("!"))


def filler_lines(rng, length):
    """Lines of valid items whose joined text is length characters (length >= 4)."""
    sizes = []
    while length > 0:
        size = min(length, rng.randint(4, 8))
        if 0 < length - size < 4:
            size = length - 4 if length - 4 >= 4 else length
        sizes.append(size)
        length -= size
    items = [FILLER_ITEMS[size - 4] for size in sizes]
    lines = []
    while items:
        take = rng.randint(1, 60)
        lines.append(",".join(items[:take]))
        items = items[take:]
    return lines


def straddling_line(rng):
    """A line whose 513th column falls inside or just after its last item."""
    prefix = filler_lines(rng, rng.randint(500, 513))
    line = ",".join(prefix)
    return line + "," + rng.choice(["m1:3", "1:3", '"ab"', "@3", "12:20", "%2", "\\"]) + rng.choice(["", "", "  x"])


def long_item(rng):
    """An item long enough to reach the command column or leave the entry."""
    return rng.choice(["@", "%", "\\", "m", "", "1"]) + "".join(
        rng.choice("0123456789 :C") for _ in range(rng.randint(18, 30))
    )


def item(rng):
    # A clean item is drawn from the first 80 % of the kinds below, a wild one
    # from all of them.
    roll = rng.random() * (1 if rng.random() < rng.wildness else 0.8)
    if roll < 0.03:
        return wide_range(rng)
    if roll < 0.30:
        return column_range(rng)
    if roll < 0.45:
        return rng.choice("mM") + column_range(rng)
    if roll < 0.62:
        return '"' + literal_text(rng) + '"'
    if roll < 0.72:
        return rng.choice("@%") + width_number(rng)
    if roll < 0.78:
        return "\\" + rng.choice(["", "", "", "5", "12", "1234", "x"])
    if roll < 0.80:
        return long_item(rng)
    if roll < 0.86:
        return rng.choice(['"', '""', '"""', '"a', 'a"', "K;", "k", ":", "m", "M", "@", "%", "#"])
    if roll < 0.92:
        return rng.choice([" ", "  ", "\t", "   "]) + item(rng)
    return "".join(rng.choice('0123456789:mM@%\\",# \t!K\x1a') for _ in range(rng.randint(1, 8)))


def directive_line(rng):
    return rng.choice(
        [
            "K;",
            "K,",
            "k|",
            "K",
            "k",
            "K ",
            "K \t",
            "K;1:5",
            "K  x",
            "K\t",
            'K"',
            "K;;",
            " K;",
            "K" + chr(rng.randint(0x21, 0x7E)),
        ]
    )


def script_lines(rng):
    lines = []
    if rng.random() < 0.15:
        lines.append("!" + rng.choice(["", " a comment", "K;", "1:5"]))
    if rng.random() < 0.4:
        lines.append(directive_line(rng))
    roll = rng.random()
    if roll < 0.04:
        # Near the 200-entry limit, with items short enough to fit the text.
        items = [short_item(rng) for _ in range(rng.randint(196, 204))]
        lines += [",".join(items[start : start + 8]) for start in range(0, len(items), 8)]
        return lines
    elif roll < 0.07:
        items = [item(rng) for _ in range(rng.randint(60, 230))]
    elif roll < 0.12:
        # A joined text of about 1024 characters, filled with valid items.
        target = rng.randint(1021, 1026)
        if rng.random() < 0.5:
            lines.append(straddling_line(rng))
        lines += filler_lines(rng, max(4, target - joined_length(lines)))
        return lines
    elif roll < 0.15:
        # An output line of about 512 assembled characters.
        items = [f"{rng.choice(['', 'm'])}1:{rng.randint(500, 513)}"]
        items += [rng.choice(['"ab"', "@3", "%1", "\\", "1:0"]) for _ in range(rng.randint(0, 3))]
        rng.shuffle(items)
    elif roll < 0.18:
        # A literal near 1000 characters over several lines, whose line ends
        # become commas in it.
        pieces = ["x" * rng.randint(326, 339) for _ in range(3)]
        pieces[0] = '"' + pieces[0]
        pieces[-1] += '"'
        return lines + pieces + [short_item(rng) for _ in range(rng.choice([0, 1]))]
    else:
        items = [item(rng) for _ in range(rng.randint(0, 9))]
    while items:
        take = rng.choice([1, 1, 1, 2, 3])
        line = ",".join(items[:take])
        items = items[take:]
        decoration = rng.random()
        if decoration < 0.08:
            line += rng.choice(["  ", " ", "\t", "\t "])
        elif decoration < 0.12:
            line = rng.choice(["!", " !"]) + line
        lines.append(line)
        extra = rng.random()
        if extra < 0.06:
            lines.append(rng.choice(["", " ", "   "]))
        elif extra < 0.08:
            lines.append("x" * rng.randint(500, 530))
    return lines


def script_bytes(rng):
    lines = [line.encode("latin-1") for line in script_lines(rng)]
    return join_lines(rng, lines, record_like=False)


# Data -----------------------------------------------------------------------------


def record(rng):
    roll = rng.random()
    if roll < 0.6:
        length = rng.randint(0, 40)
    elif roll < 0.85:
        length = rng.randint(40, 200)
    elif roll < 0.91:
        length = rng.randint(1000, 1100)
    elif roll < 0.95:
        length = rng.randint(1020, 1028)
    else:
        length = rng.randint(200, 1000)
    alphabet = b"ABCDEFGHIJabcdefghij0123456789      "
    text = bytearray(rng.choice(alphabet) for _ in range(length))
    for _ in range(rng.choice([0, 0, 0, 1, 2])):
        if text:
            text[rng.randrange(len(text))] = rng.choice(b'\t\x00\x1a\r",:\xe9\xff')
    return bytes(text)


def join_lines(rng, lines, record_like):
    out = bytearray()
    for line in lines:
        out += line
        roll = rng.random()
        out += b"\r\n" if roll < 0.2 else (b"\r" + b"junk\n" if roll < 0.23 else b"\n")
    ending = rng.random()
    if ending < 0.1 and out.endswith(b"\n"):
        out = out[:-1]
    elif ending < 0.16:
        out += rng.choice([b"\x1a", b"\x00\x1a\x00", b"\x1a" * 3, b"\r", b"\x00"])
    elif ending < 0.18 and record_like:
        out += b"\x1a\nmore\n"
    return bytes(out)


def data_bytes(rng):
    roll = rng.random()
    if roll < 0.05:
        return b""
    if roll < 0.06:
        # Larger than any read-ahead buffer, with a tail that may span a refill.
        lines = [record(rng)[:60] for _ in range(rng.randint(1100, 1600))]
        tail = rng.choice([b"", b"\x1a" * rng.randint(1, 70000), b"\x00\x1a" * rng.randint(1, 40000)])
        return join_lines(rng, lines, record_like=True) + tail
    count = rng.randint(1, 4) if roll < 0.9 else rng.randint(5, 20)
    return join_lines(rng, [record(rng) for _ in range(count)], record_like=True)


# Running --------------------------------------------------------------------------


def arguments(rng):
    roll = rng.random()
    if roll < 0.97:
        return ["script", "data"]
    if roll < 0.98:
        return ["script", "data", "extra", "-x"]
    return ["script"] if roll < 0.99 else []


def make_case(seed, number):
    rng = CaseRandom(f"{seed}:{number}")
    return script_bytes(rng), data_bytes(rng), arguments(rng)


def run_zel(zel, folder, script, data, names):
    (folder / "script").write_bytes(script)
    (folder / "data").write_bytes(data)
    try:
        done = subprocess.run(
            [zel, *names],
            cwd=folder,
            stdin=subprocess.DEVNULL,
            capture_output=True,
            timeout=20,
        )
    except subprocess.TimeoutExpired as timeout:
        return timeout.stdout or b"", timeout.stderr or b"", "timed out"
    return done.stdout, done.stderr, done.returncode


def check_case(zel, folder, seed, number):
    script, data, names = make_case(seed, number)
    expected = zel_model.run(script, data, names)
    actual = run_zel(zel, folder, script, data, names)
    if expected == actual:
        return None
    return number, script, data, names, expected, actual


# Each worker process runs its cases in a folder of its own.
worker_folder = None


def start_worker(parent):
    global worker_folder
    worker_folder = pathlib.Path(parent) / str(os.getpid())
    worker_folder.mkdir()


def check_batch(zel, seed, numbers, deadline):
    """The mismatches among the cases numbers, and how many were run."""
    found = []
    ran = 0
    for number in numbers:
        if deadline is not None and time.time() > deadline:
            break
        result = check_case(zel, worker_folder, seed, number)
        ran += 1
        if result is not None:
            found.append(result)
    return found, ran


def describe(mismatch):
    _, script, data, names, expected, actual = mismatch
    return (
        f"  script = {script!r}\n  data   = {data!r}\n  arguments = {names!r}\n"
        f"  model  = {expected!r}\n  zel    = {actual!r}\n"
    )


def save(mismatch, seed, save_dir):
    number, script, data = mismatch[:3]
    case_dir = save_dir / f"seed{seed}-case{number}"
    case_dir.mkdir(parents=True, exist_ok=True)
    (case_dir / "script").write_bytes(script)
    (case_dir / "data").write_bytes(data)
    (case_dir / "case.txt").write_text(describe(mismatch))
    return case_dir


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("zel", help="path of the built zel")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--first", type=int, default=0, help="number of the first case")
    parser.add_argument("--cases", type=int, default=2000)
    parser.add_argument("--seconds", type=float, default=None, help="stop starting cases after this long")
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    parser.add_argument("--save-dir", type=pathlib.Path, default=pathlib.Path(tempfile.gettempdir()) / "zel-differential")
    parser.add_argument("--max-reports", type=int, default=10, help="mismatches printed in full")
    options = parser.parse_args()

    zel = str(pathlib.Path(options.zel).resolve())
    deadline = None if options.seconds is None else time.time() + options.seconds
    numbers = range(options.first, options.first + options.cases)
    batches = [numbers[start : start + 25] for start in range(0, len(numbers), 25)]
    mismatches = []
    ran = 0
    with tempfile.TemporaryDirectory(prefix="zel-differential-") as parent:
        with concurrent.futures.ProcessPoolExecutor(
            max_workers=options.jobs, initializer=start_worker, initargs=(parent,)
        ) as pool:
            futures = [pool.submit(check_batch, zel, options.seed, batch, deadline) for batch in batches]
            for future in futures:
                found, count = future.result()
                mismatches.extend(found)
                ran += count

    mismatches.sort(key=lambda mismatch: mismatch[0])
    for shown, mismatch in enumerate(mismatches):
        case_dir = save(mismatch, options.seed, options.save_dir)
        if shown < options.max_reports:
            print(f"MISMATCH seed {options.seed} case {mismatch[0]}, saved in {case_dir}")
            print(describe(mismatch), end="")
    if len(mismatches) > options.max_reports:
        rest = " ".join(str(mismatch[0]) for mismatch in mismatches[options.max_reports :])
        print(f"... and {len(mismatches) - options.max_reports} more, saved in {options.save_dir}: cases {rest}")
    print(f"{ran} cases, seed {options.seed}, {len(mismatches)} mismatches")
    return 1 if mismatches else 0


if __name__ == "__main__":
    sys.exit(main())
