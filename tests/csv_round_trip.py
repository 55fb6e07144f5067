#!/usr/bin/env python3
"""Random layouts and records through zel-csv and back through Python's csv module.

Each case is a random layout (1 to 300 fields, records up to 5,000 columns, either form,
overlapping fields and repeated names now and then), a few records built to hold values chosen
first, and random options. zel-csv's output is read back in strict mode, and every value must
be the one the generator chose, worked out here from the value and the rules of the layout
format, not from zel-csv's code; the bytes must also be exactly that CSV, quoted only where the
options ask for it.

    csv_round_trip.py ZEL_CSV [--cases N] [--seed S] [--jobs J]

On a failure it prints the seed, the case and the folder holding its layout, data, command
line and both outputs.
"""

import argparse
import calendar
import csv
import datetime
import decimal
import io
import multiprocessing
import os
import random
import shutil
import subprocess
import sys
import tempfile

DECIMAL_CONTEXT = decimal.Context(prec=200)

# Python's own codecs decode the data, so the code page tables are checked once more.
ENCODINGS = [("latin1", "latin-1", 6), ("utf-8", "utf-8", 2), ("cp1252", "cp1252", 1),
             ("cp437", "cp437", 1), ("cp850", "cp850", 1)]

DATE_FORMATS = ["YYYYMMDD", "yyyymmdd", "DD.MM.YYYY", "MMDDYY", "YYMMDD", "YYYY-MM-DD",
                "MM/DD/YYYY", "DDMMYYYY", "dd/mm/yy", "YYYY.MM.DD"]
PIVOT = 69

NAME_POOL = ["id", "name", "amount", "a", "a_2", "a_3", "x y", 'say "hi"', "comma,name",
             "caf\u00e9", "tab\there", "two\nlines", "semi;colon", "pipe|name", "CR\rname"]

DELIMITERS = [",", ",", ",", ";", "\t", "|", " ", ":", "x"]


# ---------------------------------------------------------------------------------------------
# Values


def upper_bytes(encoding):
    """The bytes above 0x7F that the encoding defines as one character by themselves."""
    if encoding == "utf-8":
        return []
    found = []
    for b in range(0x80, 0x100):
        try:
            bytes([b]).decode(encoding)
            found.append(b)
        except UnicodeDecodeError:
            pass
    return found


UTF8_CHARS = ["\u00e9", "\u00df", "\u20ac", "\u4e2d", "\U0001f600", "\u00a0", "\u0394"]
ASCII_SPECIAL = ['"', '"', ",", ";", "\t", "\r", "|", ":", "'", "x", " "]


def text_bytes(rng, encoding, uppers, length):
    """Up to length bytes of text: letters, CSV's own characters, CR, bytes above 0x7F."""
    out = bytearray()
    target = rng.randint(0, length)
    while len(out) < target:
        pick = rng.random()
        if pick < 0.5:
            out += bytes([rng.randint(0x21, 0x7E)])
        elif pick < 0.7:
            out += ASCII_SPECIAL[rng.randrange(len(ASCII_SPECIAL))].encode("ascii")
        elif encoding == "utf-8":
            char = UTF8_CHARS[rng.randrange(len(UTF8_CHARS))].encode("utf-8")
            if len(out) + len(char) <= target:
                out += char
            else:
                out += b"."
        else:
            out += bytes([uppers[rng.randrange(len(uppers))]])
    return bytes(out[:target]) if encoding != "utf-8" else bytes(out)


def padded(rng, body, length):
    """body placed left, right or between blanks in a field of length bytes."""
    spare = length - len(body)
    left = rng.choice([0, spare, rng.randint(0, spare)])
    return b" " * left + body + b" " * (spare - left)


def number_value(rng, length, point_allowed, decimals):
    """The bytes of a number field and the CSV value it means; None where nothing fits."""
    if rng.random() < 0.08:
        return b" " * length, ""
    sign = rng.choice(["", "", "-", "+"])
    sign_after = sign != "" and rng.random() < 0.4
    gap = rng.choice([0, 0, 0, 1, 3]) if sign else 0
    room = length - len(sign) - gap
    if room < 1:
        sign, sign_after, gap, room = "", False, 0, length
    explicit = point_allowed and room >= 2 and rng.random() < 0.5
    if explicit:
        digits_room = room - 1
        whole_count = rng.randint(0, digits_room)
        frac_count = rng.randint(0, digits_room - whole_count)
        if whole_count + frac_count == 0:
            whole_count = 1
        whole = "".join(rng.choice("0123456789") for _ in range(whole_count))
        if rng.random() < 0.3:
            whole = "0" * len(whole)
        frac = "".join(rng.choice("0123456789") for _ in range(frac_count))
        body = whole + "." + frac
        value = decimal.Decimal((whole or "0") + "." + (frac or "0"), context=DECIMAL_CONTEXT)
        places = len(frac)
    else:
        count = rng.randint(1, room)
        magnitude = rng.choice([0, rng.randint(0, 9), rng.randint(0, 10 ** min(count, 30) - 1)])
        text = str(magnitude)
        if len(text) > count:
            text = text[-count:]
            magnitude = int(text)
        body = text.rjust(count, "0") if rng.random() < 0.5 else text
        value = decimal.Decimal(magnitude).scaleb(-decimals, context=DECIMAL_CONTEXT)
        places = decimals
    if sign == "-" and value != 0:
        value = value.copy_negate()
    written = format(value, f".{places}f")
    blanks = " " * gap
    field = (body + blanks + sign) if sign_after else (sign + blanks + body)
    return padded(rng, field.encode("ascii"), length), written


def random_date(rng, two_digit_year):
    if two_digit_year:
        yy = rng.randint(0, 99)
        year = 2000 + yy if yy < PIVOT else 1900 + yy
    else:
        year = rng.choice([rng.randint(1, 9999), rng.randint(1900, 2100), 2000, 1900, 2024])
    month = rng.randint(1, 12)
    last = calendar.monthrange(year, month)[1]
    day = rng.choice([1, last, rng.randint(1, last)])
    if rng.random() < 0.1 and calendar.isleap(year):
        month, day = 2, 29
    return datetime.date(year, month, day)


def date_value(rng, pattern, length):
    """The bytes of a date field in pattern and the ISO date it means."""
    upper = pattern.upper()
    pick = rng.random()
    if pick < 0.06:
        return b" " * length, ""
    if pick < 0.12:
        zeros = "".join("0" if c in "YMD" else c for c in upper)
        return padded(rng, zeros.encode("ascii"), length), ""
    date = random_date(rng, "YYYY" not in upper)
    text = upper.replace("YYYY", f"{date.year:04d}").replace("YY", f"{date.year % 100:02d}")
    text = text.replace("MM", f"{date.month:02d}").replace("DD", f"{date.day:02d}")
    return padded(rng, text.encode("ascii"), length), date.isoformat()


# ---------------------------------------------------------------------------------------------
# Layouts


class Field:
    def __init__(self, first, length, kind):
        self.first = first
        self.length = length
        self.kind = kind  # text raw integer decimal date skip
        self.decimals = 0
        self.pattern = ""
        self.name = ""
        self.copy_of = None  # a field at the same place and of the same type
        self.reads_only = False  # laid over others: its value is what they leave there


def make_layout(rng, encoding):
    record_length = int(round(10 ** rng.uniform(0, 3.7)))
    record_length = max(1, min(5000, record_length))
    primaries = max(1, min(record_length, int(round(10 ** rng.uniform(0, 2.48)))))
    # Cut the record into pieces; some pieces are fields, the rest fillers no field reads.
    cuts = sorted(rng.sample(range(1, record_length), min(primaries - 1, record_length - 1)))
    bounds = [0] + cuts + [record_length]
    fields = []
    for begin, end in zip(bounds, bounds[1:]):
        if rng.random() < 0.05 and len(bounds) > 2:
            continue
        length = end - begin
        kinds = ["text", "text", "raw", "integer", "decimal", "skip"]
        fitting = [p for p in DATE_FORMATS if len(p) <= length]
        if fitting:
            kinds.append("date")
        field = Field(begin, length, rng.choice(kinds))
        if field.kind in ("integer", "decimal"):
            field.decimals = rng.choice([0, 0, 1, 2, 2, 3, 5, 30])
        if field.kind == "date":
            field.pattern = rng.choice(fitting)
        fields.append(field)
    if not fields:
        fields.append(Field(0, record_length, "text"))
    if all(f.kind == "skip" for f in fields):
        fields[0].kind = "text"
    # Overlapping fields: text or raw anywhere, or a second field just where another stands.
    if rng.random() < 0.3:
        for _ in range(rng.randint(1, 5)):
            # Only Latin-1 defines every byte a field laid anywhere may take in.
            if rng.random() < 0.5 or encoding != "latin-1":
                source = rng.choice(fields)
                copy = Field(source.first, source.length, source.kind)
                copy.decimals, copy.pattern = source.decimals, source.pattern
                copy.copy_of = source.copy_of or source
                fields.append(copy)
            else:
                first = rng.randrange(record_length)
                length = rng.randint(1, min(60, record_length + 10 - first))
                over = Field(first, length, rng.choice(["text", "raw"]))
                over.reads_only = True
                fields.append(over)
    if rng.random() < 0.3:
        rng.shuffle(fields)
    for index, field in enumerate(fields):
        field.name = rng.choice(NAME_POOL) if rng.random() < 0.3 else f"f{index}"
    return fields, record_length


def unique_names(fields):
    """Repeated names get _2, _3 ... in layout order; a suffixed name that a field is given
    stays that field's."""
    written = [f for f in fields if f.kind != "skip"]
    given = {f.name for f in written}
    taken = set()
    names = []
    for field in written:
        name, suffix = field.name, 2
        while name in taken or (name != field.name and name in given):
            name, suffix = f"{field.name}_{suffix}", suffix + 1
        taken.add(name)
        names.append(name)
    return names


def layout_text(rng, fields):
    """The layout file in one of the two forms, its columns in any order and letter case."""
    form = rng.choice(["first_last", "start_length"])
    from_one = False
    if form == "start_length":
        if fields[0].first == 1:
            form = "first_last"  # a first start of 1 would make starts count from 1
        elif fields[0].first == 0:
            from_one = rng.random() < 0.5
    names = ["name", "first", "last"] if form == "first_last" else ["column", "start", "length"]
    columns = names + ["type", "decimals", "format"]
    if rng.random() < 0.3:
        columns.append("description")
    rng.shuffle(columns)
    header = [c.upper() if rng.random() < 0.2 else c for c in columns]
    rows = [header]
    for field in fields:
        cells = {}
        if form == "first_last":
            cells.update(name=field.name, first=str(field.first + 1),
                         last=str(field.first + field.length))
        else:
            cells.update(column=field.name, start=str(field.first + (1 if from_one else 0)),
                         length=str(field.length))
        kind = field.kind
        if kind == "text" and rng.random() < 0.5:
            kind = ""
        cells["type"] = kind.capitalize() if rng.random() < 0.1 else kind
        if field.kind in ("integer", "decimal"):
            cells["decimals"] = "" if field.decimals == 0 and rng.random() < 0.5 else str(field.decimals)
        else:
            cells["decimals"] = rng.choice(["", "", "0"])
        cells["format"] = field.pattern
        if field.kind == "date" and field.pattern == "YYYYMMDD" and rng.random() < 0.5:
            cells["format"] = ""
        cells["description"] = rng.choice(["", "what it holds", 'a "quoted", description'])
        rows.append([cells[c.lower()] for c in columns])
    out = io.StringIO()
    line_end = rng.choice(["\n", "\r\n"])
    quoting = csv.QUOTE_ALL if rng.random() < 0.2 else csv.QUOTE_MINIMAL
    csv.writer(out, lineterminator=line_end, quoting=quoting).writerows(rows)
    text = out.getvalue()
    if rng.random() < 0.1:
        text = "\ufeff" + text
    return text.encode("utf-8")


# ---------------------------------------------------------------------------------------------
# Records and what they must give


def filler_table(uppers):
    """Random bytes to filler: mostly printable ASCII, else bytes the encoding defines."""
    table = bytearray()
    for b in range(256):
        if not uppers or b < 205:
            table.append(0x20 + b % 95)
        else:
            table.append(uppers[b % len(uppers)])
    return bytes(table)


def make_record(rng, fields, record_length, encoding, uppers):
    """A record's bytes and, by field, the CSV value of each number and date field."""
    record = bytearray(rng.randbytes(record_length).translate(filler_table(uppers)))
    meant = {}
    for field in fields:
        if field.copy_of is not None or field.reads_only:
            continue
        if field.first + field.length > record_length:
            continue
        if field.kind in ("text", "raw"):
            body = text_bytes(rng, encoding, uppers, field.length)
            if field.kind == "text":
                body = body.strip(b" ")
            value = padded(rng, body, field.length)
        elif field.kind in ("integer", "decimal"):
            value, meant[id(field)] = number_value(rng, field.length, field.kind == "decimal",
                                                   field.decimals)
        elif field.kind == "date":
            value, meant[id(field)] = date_value(rng, field.pattern, field.length)
        else:
            # What a skipped field holds is never looked at, not even by its encoding; but a
            # field over it reads its bytes, and a NUL makes a value bad.
            value = rng.randbytes(field.length).replace(b"\n", b"\v").replace(b"\0", b"\x01")
        record[field.first:field.first + field.length] = value
    # A short record now and then: cut where no number or date field is cut in two.
    if rng.random() < 0.15:
        at = rng.randrange(record_length)
        moved = True
        while moved:
            moved = False
            for field in fields:
                typed = field.kind in ("integer", "decimal", "date") or encoding == "utf-8"
                if typed and field.first < at < field.first + field.length:
                    at, moved = field.first, True
        del record[at:]
    elif rng.random() < 0.1:
        record += b"tail past the layout"
    # The reader takes a CR before the line end as part of the line end.
    if record.endswith(b"\r"):
        record += b" "
    return bytes(record), meant


def expected_value(field, record, meant, encoding, keep_blanks):
    """The field's value as the layout format defines it."""
    source = field.copy_of or field
    if field.kind in ("integer", "decimal", "date"):
        if field.first >= len(record):
            return ""
        if record[field.first:field.first + field.length].strip(b" ") == b"":
            return ""
        return meant[id(source)]
    raw = record[field.first:field.first + field.length]
    if field.kind == "text" and not keep_blanks:
        raw = raw.strip(b" ")
    return raw.decode(encoding)


def csv_field(value, kind, options):
    """The value as RFC 4180 writes it, quoted only where needed or asked for."""
    delimiter = options["delimiter"]
    needed = any(c in value for c in (delimiter, '"', "\r", "\n"))
    quoted = needed or options["quoting"] == "all"
    if options["quoting"] == "text" and kind in ("text", "raw", "name"):
        quoted = True
    if kind == "text" and options["keep_blanks"] and value and (value[0] == " " or value[-1] == " "):
        quoted = True
    if value == "" and kind in ("integer", "decimal", "date"):
        quoted = options["quoting"] == "all"
    return '"' + value.replace('"', '""') + '"' if quoted else value


def make_case(seed, index):
    rng = random.Random(f"{seed}:{index}")
    encoding_name, codec, _ = rng.choices(ENCODINGS, weights=[e[2] for e in ENCODINGS])[0]
    fields, record_length = make_layout(rng, codec)
    options = {
        "quoting": rng.choices(["needed", "text", "all"], weights=[6, 2, 2])[0],
        "delimiter": rng.choice(DELIMITERS),
        "lf": rng.random() < 0.5,
        "keep_blanks": rng.random() < 0.2,
        "header": rng.random() < 0.9,
    }
    args = ["--encoding", encoding_name]
    if encoding_name == "utf-8":
        args.append("--bytes")  # the records are made with fields of so many bytes
    if options["quoting"] != "needed":
        args.append("--quote-" + options["quoting"])
    if options["delimiter"] != "," or rng.random() < 0.1:
        args += ["--delimiter", "\\t" if options["delimiter"] == "\t" else options["delimiter"]]
    if options["lf"]:
        args.append("--lf")
    if options["keep_blanks"]:
        args.append("--keep-blanks")
    if not options["header"]:
        args.append("--no-header")

    uppers = upper_bytes(codec)
    data = bytearray()
    rows = []
    written = [f for f in fields if f.kind != "skip"]
    if options["header"]:
        rows.append([(name, "name") for name in unique_names(fields)])
    count = rng.randint(1, 8)
    for k in range(count):
        record, meant = make_record(rng, fields, record_length, codec, uppers)
        data += record
        # An empty last line without a line end is no record; in a file without a line feed, a
        # carriage return ends a line.
        cr_lines = b"\r" in data and b"\n" not in data
        if k < count - 1 or not record or cr_lines or rng.random() < 0.8:
            data += rng.choice([b"\n", b"\r\n"])
        rows.append([(expected_value(f, record, meant, codec, options["keep_blanks"]), f.kind)
                     for f in written])
    if data.endswith(b"\n") and rng.random() < 0.05:
        data += b"\x1a"
    line_end = "\n" if options["lf"] else "\r\n"
    # A row of one empty field is written quoted, so that it is not an empty line.
    expected = "".join(
        (options["delimiter"].join(csv_field(value, kind, options) for value, kind in row)
         or '""') + line_end
        for row in rows)
    return {
        "layout": layout_text(rng, fields),
        "data": bytes(data),
        "args": args,
        "options": options,
        "rows": [[value for value, _ in row] for row in rows],
        "expected": expected.encode("utf-8"),
    }


def first_difference(a, b):
    for k, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return k
    return min(len(a), len(b))


def check_output(case, output):
    """What is wrong with zel-csv's output, or None."""
    try:
        text = output.decode("utf-8")
    except UnicodeDecodeError as error:
        return f"the output is not UTF-8: {error}"
    try:
        got = list(csv.reader(io.StringIO(text, newline=""), delimiter=case["options"]["delimiter"],
                              strict=True))
    except csv.Error as error:
        return f"the output does not read as CSV in strict mode: {error}"
    rows = case["rows"]
    # A row of one empty field is an empty line, which the reader gives as no fields.
    got = [[""] if row == [] else row for row in got]
    if len(got) != len(rows):
        return f"{len(got)} rows read back, expected {len(rows)}"
    for r, (row, want) in enumerate(zip(got, rows)):
        if len(row) != len(want):
            return f"row {r + 1}: {len(row)} fields, expected {len(want)}"
        for f, (value, meant) in enumerate(zip(row, want)):
            if value != meant:
                return f"row {r + 1}, field {f + 1}: {value!r}, expected {meant!r}"
    if output != case["expected"]:
        at = first_difference(output, case["expected"])
        return (f"the values read back, but the bytes differ at byte {at}: "
                f"{output[max(0, at - 30):at + 30]!r}, expected "
                f"{case['expected'][max(0, at - 30):at + 30]!r}")
    return None


def run_case(job):
    zel_csv, seed, index = job
    case = make_case(seed, index)
    folder = tempfile.mkdtemp(prefix="zel-csv-round-trip-")
    try:
        layout = os.path.join(folder, "layout.csv")
        data = os.path.join(folder, "data")
        with open(layout, "wb") as out:
            out.write(case["layout"])
        with open(data, "wb") as out:
            out.write(case["data"])
        command = [zel_csv] + case["args"] + [layout, data]
        done = subprocess.run(command, capture_output=True, timeout=60)
        # Filler in the columns no field reads, and tails past the layout, are noted.
        said = [line for line in done.stderr.splitlines() if b": note: " not in line]
        if done.returncode != 0 or said:
            fault = f"exit status {done.returncode}, stderr {done.stderr[:500]!r}"
        else:
            fault = check_output(case, done.stdout)
        if fault is None:
            return None
        with open(os.path.join(folder, "command"), "w") as out:
            out.write(" ".join(repr(a) if " " in a or "\t" in a else a for a in command) + "\n")
        with open(os.path.join(folder, "output.csv"), "wb") as out:
            out.write(done.stdout)
        with open(os.path.join(folder, "expected.csv"), "wb") as out:
            out.write(case["expected"])
        kept, folder = folder, None
        return index, fault, kept
    finally:
        if folder is not None:
            shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("zel_csv")
    parser.add_argument("--cases", type=int, default=10000)
    parser.add_argument("--seed", type=int, default=20240517)
    parser.add_argument("--jobs", type=int, default=min(8, len(os.sched_getaffinity(0))))
    parser.add_argument("--case", type=int, help="run this one case only")
    arguments = parser.parse_args()
    print(f"seed {arguments.seed}, {arguments.cases} cases", flush=True)
    indexes = [arguments.case] if arguments.case is not None else range(arguments.cases)
    jobs = [(arguments.zel_csv, arguments.seed, index) for index in indexes]
    failures = []
    with multiprocessing.Pool(arguments.jobs) as pool:
        for result in pool.imap_unordered(run_case, jobs, chunksize=20):
            if result is not None:
                failures.append(result)
    failures.sort()
    for index, fault, folder in failures[:10]:
        print(f"case {index} (seed {arguments.seed}; again with --seed {arguments.seed} "
              f"--case {index}): {fault}\n  its files: {folder}")
    passed = len(jobs) - len(failures)
    print(f"{passed} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
