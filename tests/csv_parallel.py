#!/usr/bin/env python3
"""One large file through GNU parallel, as README's recipe runs it, gives byte for byte the
output of a single zel-csv run.

    csv_parallel.py ZEL_CSV

Exits 77 (a skip for ctest) where parallel is not installed, except under CI=true, where a
missing parallel is a failure.
"""

import os
import random
import shlex
import shutil
import subprocess
import sys
import tempfile

RECORDS = 100_000
SKIPPED = 77

LAYOUT = """name,first,last,type,decimals,format
id,1,8,integer
name,9,38,text
note,39,58,raw
amount,59,70,decimal,2
when,71,80,date,,DD.MM.YYYY
filler,81,84,skip
count,85,90,integer
"""


def record(rng):
    """A record of every type; names hold quotes, commas, CR and Latin-1 letters, and now and
    then a record is short or long."""
    name = "".join(rng.choices('abcdefgh "\',\r\xe9\xfc\xc7', k=rng.randint(0, 30)))
    note = "".join(rng.choices('xyz ,"\t', k=20))
    amount = f"{rng.randint(0, 10 ** 9):>11}" + rng.choice("+- ")
    when = f"{rng.randint(1, 28):02d}.{rng.randint(1, 12):02d}.{rng.randint(1900, 2099)}"
    text = (f"{rng.randint(0, 10 ** 8 - 1):08d}" + name.ljust(30)[:30] + note + amount + when +
            "\xff\x00\x1a\x80" + f"{rng.randint(-99999, 99999):>6}")
    if rng.random() < 0.01:
        text = text[:rng.choice([0, 8, 20, 38, 45, 58, 70, 80, 84])]  # no number cut in two
    elif rng.random() < 0.01:
        text += " past the layout"
    if text.endswith("\r"):
        text += " "
    return text.encode("latin-1") + rng.choice([b"\n", b"\r\n"])


def main():
    zel_csv = os.path.abspath(sys.argv[1])
    parallel = shutil.which("parallel")
    if parallel is None:
        if os.environ.get("CI") == "true":
            print("GNU parallel is missing (Debian: parallel); tools/install-packages installs it")
            return 1
        print("skipped: GNU parallel is not installed (Debian: parallel)")
        return SKIPPED

    rng = random.Random(8)
    folder = tempfile.mkdtemp(prefix="zel-csv-parallel-")
    try:
        layout = os.path.join(folder, "layout.csv")
        data = os.path.join(folder, "data")
        with open(layout, "w", encoding="utf-8") as out:
            out.write(LAYOUT)
        with open(data, "wb") as out:
            out.write(b"".join(record(rng) for _ in range(RECORDS)))
            out.write(record(rng).rstrip(b"\r\n"))  # the last without a line end

        options = "--encoding latin1"
        single = os.path.join(folder, "single.csv")
        split = os.path.join(folder, "split.csv")
        q = shlex.quote
        commands = [
            f"{q(zel_csv)} {options} {q(layout)} {q(data)} > {q(single)}",
            f"{q(zel_csv)} --header {options} {q(layout)} > {q(split)} && "
            f"parallel --halt now,fail=1 --pipepart --keep-order -a {q(data)} --block 1M "
            f"{q(zel_csv)} --no-header {options} {q(layout)} - >> {q(split)}",
        ]
        for command in commands:
            done = subprocess.run(["bash", "-c", "set -o pipefail; " + command],
                                  capture_output=True, cwd=folder,
                                  env=dict(os.environ, HOME=folder), timeout=240)
            if done.returncode != 0:
                print(f"failed with exit status {done.returncode}: {command}")
                print(done.stderr.decode("utf-8", "replace")[:2000])
                return 1
        with open(single, "rb") as one, open(split, "rb") as other:
            expected, got = one.read(), other.read()
        rows = expected.count(b"\r\n")
        if rows < RECORDS:
            print(f"the single run wrote {rows} rows for {RECORDS + 1} records")
            return 1
        if got != expected:
            at = next((k for k, (x, y) in enumerate(zip(got, expected)) if x != y),
                      min(len(got), len(expected)))
            print(f"the split run's {len(got)} bytes differ from the single run's "
                  f"{len(expected)} at byte {at}: {got[max(0, at - 40):at + 40]!r}, "
                  f"expected {expected[max(0, at - 40):at + 40]!r}")
            return 1
        print(f"{RECORDS + 1} records, {len(expected)} bytes: the same through parallel")
        print("1 passed, 0 failed")
        return 0
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
