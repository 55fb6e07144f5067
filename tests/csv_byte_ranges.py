#!/usr/bin/env python3
"""The outputs of consecutive --byte-range runs over a file, joined in order, are byte for byte
the output of one run, for every way records are framed and for splits at every byte: inside a
record, at a line feed, inside a CR LF, past the end. Where one run stops at a bad value, the
range holding it stops with the same message and status, after the same rows.

    csv_byte_ranges.py ZEL_CSV
"""

import os
import shutil
import subprocess
import sys
import tempfile

LAYOUT = """name,first,last,type
id,1,3,integer
name,4,8,text
"""


def framed(records, form):
    """The records (bytes of 8) as the form frames them: RDW (big-endian, counting the word)
    and BDW blocks of two records."""
    if form == "rdw":
        return b"".join((len(r) + 4).to_bytes(2, "big") + b"\0\0" + r for r in records)
    blocks = []
    for k in range(0, len(records), 2):
        body = framed(records[k:k + 2], "rdw")
        blocks.append((len(body) + 4).to_bytes(2, "big") + b"\0\0" + body)
    return b"".join(blocks)


RECORDS = [b"001alpha", b"002 beta", b"003gamma", b"004delta", b"005  eps"]
BAD = RECORDS[:3] + [b"0x4delta"] + RECORDS[4:]

# name, options, data: each a file of a few records, so that every split point is tried.
# A summary of kept bad values counts the records of its own range only.
FILES = [
    ("lf, byte-order mark, skip, comment", ["--skip", "1", "--comment", "#"],
     b"\xef\xbb\xbfid name\n" + b"\n".join(RECORDS[:2]) + b"\n#note\n" +
     b"\n".join(RECORDS[2:]) + b"\n"),
    ("crlf, short and long lines, no last line end", ["--lf"],
     b"001alpha\r\n002\r\n\r\n003gamma and more\r\n004delta"),
    ("cr alone", [], b"\r".join(RECORDS) + b"\r"),
    ("record length and file header", ["--record-length", "8", "--file-header", "3"],
     b"HDR" + b"".join(RECORDS)),
    ("record length, cut last record", ["--record-length", "8"], b"".join(RECORDS) + b"006"),
    ("rdw", ["--rdw"], framed(RECORDS, "rdw")),
    ("bdw", ["--bdw"], framed(RECORDS, "bdw")),
    ("bad value in the fourth record", [], b"\n".join(BAD) + b"\n"),
    ("bad values kept, counted by range", ["--bad=keep"], b"\n".join(BAD) + b"\n"),
]


def run(zel_csv, folder, options, byte_range=None):
    command = [zel_csv, *options]
    if byte_range is not None:
        command += ["--byte-range", f"{byte_range[0]}:{byte_range[1]}"]
    done = subprocess.run(command + ["layout.csv", "data"], capture_output=True, cwd=folder,
                          timeout=30)
    return done.returncode, done.stdout, done.stderr


def joined_ranges(zel_csv, folder, options, cuts, through):
    """The ranges' outputs joined up to the first that fails, and that one's status and
    message; through failures too where bad values are kept, with the worst status."""
    out = b""
    worst = 0
    for first, end in zip(cuts, cuts[1:]):
        status, stdout, stderr = run(zel_csv, folder, options, (first, end))
        out += stdout
        worst = max(worst, status)
        if status != 0 and not through:
            return status, out, stderr
    return worst, out, b""


def main():
    zel_csv = os.path.abspath(sys.argv[1])
    folder = tempfile.mkdtemp(prefix="zel-csv-ranges-")
    failures = 0
    try:
        with open(os.path.join(folder, "layout.csv"), "w", encoding="utf-8") as out:
            out.write(LAYOUT)
        for name, options, data in FILES:
            with open(os.path.join(folder, "data"), "wb") as out:
                out.write(data)
            status, stdout, stderr = run(zel_csv, folder, options)
            # The message of a run that reads through is the ranges' own (notes of each range's
            # records); a stop is told the same by the range it falls in.
            own_summary = "--bad=keep" in options
            expected = (status, stdout, stderr if status != 0 and not own_summary else b"")
            size = len(data)
            splits = [[0, k, size + 7] for k in range(size + 3)]
            splits += [[0, k, k + 1, k + 9, size + 12] for k in range(0, size, 3)]
            for cuts in splits:
                got = joined_ranges(zel_csv, folder, options, cuts, own_summary)
                if got != expected:
                    failures += 1
                    print(f"{name}: ranges at {cuts} give {got!r}, one run {expected!r}")
                    break
        print(f"{len(FILES) - failures} passed, {failures} failed")
        return 1 if failures else 0
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
