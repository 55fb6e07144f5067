#!/usr/bin/env python3
"""Writes the data file of a benchmark job: invented but plausible records, the same bytes for
the same seed and size on every machine. A smaller file is a prefix of a larger one.

    generate.py csv OUT --records 2000000
    generate.py short OUT --size 1G
"""

import argparse
import random
import sys

# Records are made in blocks drawn in one go from fixed pools, which is what makes Python fast
# enough for a gigabyte; the block size is part of the byte stream, so it never changes.
BLOCK = 4096

FIRST_STARTS = ["Al", "Bri", "Cor", "Da", "El", "Fen", "Ga", "Hal", "Is", "Jor", "Ka", "Lu",
                "Mi", "No", "Or", "Pe", "Qui", "Ro", "Sa", "Te", "Ul", "Va", "Wy", "Yse", "Zo"]
FIRST_ENDS = ["na", "ric", "lo", "wen", "dra", "mir", "ta", "ven", "sa", "rin", "ly", "bert",
              "an", "ise", "o", "ella"]
FAMILY_STARTS = ["Ash", "Black", "Bram", "Cold", "Dun", "Elder", "Fair", "Glen", "Hart", "Iron",
                 "Kettle", "Lark", "Marsh", "North", "Oak", "Pike", "Quill", "Raven", "Stone",
                 "Thorn", "Under", "Wren", "Yarrow", "Fenwick", "Mossop"]
FAMILY_ENDS = ["wood", "field", "more", "ley", "ton", "wick", "brook", "shaw", "by", "hurst",
               "combe", "gate", "well", "ridge", "feather", "dale"]
TOWN_STARTS = ["Ash", "Brack", "Cran", "Dor", "Ell", "Fenn", "Gorm", "Hollin", "Kel", "Lang",
               "Mire", "Nether", "Ost", "Pell", "Rook", "Sel", "Tarn", "Wick", "Cobble", "Amber"]
TOWN_ENDS = ["ham", "mouth", "stead", "by", "ford", "haven", "moor", "dale", "bury", "holt",
             "minster", "wick", "ling", "ey"]
TOWN_PREFIXES = [""] * 12 + ["Port ", "St ", "Upper ", "Lower ", "East ", "West ", "Great "]
TOWN_SUFFIXES = [""] * 12 + [" Bay", " Cross", " Green", " on Sea", " Heath", " Vale"]
LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"


def padded(text, width):
    return text[:width].ljust(width)


def person_names(rng, count):
    names = []
    for _ in range(count):
        first = rng.choice(FIRST_STARTS) + rng.choice(FIRST_ENDS)
        family = rng.choice(FAMILY_STARTS) + rng.choice(FAMILY_ENDS)
        shape = rng.random()
        if shape < 0.08:
            family += "-" + rng.choice(FAMILY_STARTS) + rng.choice(FAMILY_ENDS)
        elif shape < 0.12:
            first += " " + rng.choice(LETTERS) + "."
        elif shape < 0.14:
            family += ", Jr."
        names.append(padded(first + " " + family, 30))
    return names


def town_names(rng, count):
    towns = []
    for _ in range(count):
        town = rng.choice(TOWN_PREFIXES) + rng.choice(TOWN_STARTS) + rng.choice(TOWN_ENDS)
        towns.append(padded(town + rng.choice(TOWN_SUFFIXES), 20))
    return towns


def amounts(rng, count):
    values = []
    for _ in range(count):
        cents = int(rng.lognormvariate(10, 1.6)) % 100_000_000
        if rng.random() < 0.07:
            cents = -cents
        values.append(f"{cents / 100:12.2f}")
    return values


def dates():
    days_in_month = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
    return [f"{year:04}-{month:02}-{day:02}"
            for year in range(2015, 2026)
            for month in range(1, 13)
            for day in range(1, days_in_month[month - 1] + (month == 2 and year % 4 == 0) + 1)]


def codes():
    return [a + b + f"{n:02}" for a in LETTERS for b in LETTERS for n in range(100)]


def fillers(rng, count):
    notes = ["", "", "", "paid", "overdue", "call back", "new account", "moved", "see file",
             "priority", "on hold"]
    values = []
    for _ in range(count):
        reference = "REF" + "".join(rng.choice("0123456789") for _ in range(9))
        values.append(padded(reference + " " + rng.choice(notes), 36))
    return values


def customer_blocks(rng):
    """120 columns: id, name, city, amount, date, code, filler."""
    names, towns = person_names(rng, 5000), town_names(rng, 800)
    money, days, kinds, notes = amounts(rng, 20011), dates(), codes(), fillers(rng, 3001)
    number = 0
    while True:
        parts = zip(rng.choices(names, k=BLOCK), rng.choices(towns, k=BLOCK),
                    rng.choices(money, k=BLOCK), rng.choices(days, k=BLOCK),
                    rng.choices(kinds, k=BLOCK), rng.choices(notes, k=BLOCK))
        yield [f"{number + i + 1:08}{name}{town}{amount}{day}{kind}{note}\n"
               for i, (name, town, amount, day, kind, note) in enumerate(parts)]
        number += BLOCK


def stock_blocks(rng):
    """20 columns: part, store, quantity, bin."""
    stores = [a + b for a in LETTERS for b in "0123456789"]
    quantities = [f"{int(rng.expovariate(1 / 400)):6}" for _ in range(4001)]
    bins = [a + f"{n:02}" + b for a in "ABCDEFGH" for n in range(1, 41) for b in "LMRU"]
    number = 0
    while True:
        parts = zip(rng.choices(stores, k=BLOCK), rng.choices(quantities, k=BLOCK),
                    rng.choices(bins, k=BLOCK))
        yield [f"P{number + i + 1:07}{store}{quantity}{place}\n"
               for i, (store, quantity, place) in enumerate(parts)]
        number += BLOCK


def measurement_blocks(rng):
    """1024 columns: a respondent id, 91 one-column answers, 71 thirteen-column fields and a
    two-digit check."""
    answer_marks = "1234512345 YN?"
    answers = ["".join(rng.choice(answer_marks) for _ in range(91)) for _ in range(4093)]
    fields = ([padded(town, 13) for town in town_names(rng, 400)]
              + [f"{cents / 100:13.2f}" for cents in (rng.randrange(10**9) for _ in range(600))]
              + [day + "   " for day in rng.sample(dates(), 300)]
              + [padded(code + "-" + note[:7], 13)
                 for code, note in zip(rng.sample(codes(), 300), fillers(rng, 300))])
    number = 0
    while True:
        picked_answers = rng.choices(answers, k=BLOCK)
        picked_fields = rng.choices(fields, k=BLOCK * 71)
        checks = rng.choices(range(100), k=BLOCK)
        yield [f"M{number + i + 1:07}{picked_answers[i]}"
               + "".join(picked_fields[i * 71:(i + 1) * 71]) + f"{checks[i]:02}\n"
               for i in range(BLOCK)]
        number += BLOCK


JOBS = {"csv": (customer_blocks, 121), "labels": (customer_blocks, 121),
        "short": (stock_blocks, 21), "wide": (measurement_blocks, 1025)}


def size_in_bytes(text):
    units = {"K": 10**3, "M": 10**6, "G": 10**9}
    if text[-1:].upper() in units:
        return int(float(text[:-1]) * units[text[-1:].upper()])
    return int(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("job", choices=sorted(JOBS))
    parser.add_argument("output", help="file to write, - for standard output")
    how_many = parser.add_mutually_exclusive_group(required=True)
    how_many.add_argument("--records", type=int)
    how_many.add_argument("--size", type=size_in_bytes, help="bytes, with K, M or G (powers of 1000)")
    parser.add_argument("--seed", type=int, default=20240601)
    options = parser.parse_args()

    blocks, line_length = JOBS[options.job]
    records = options.records if options.records is not None else max(1, options.size // line_length)
    out = sys.stdout if options.output == "-" else open(options.output, "w", encoding="ascii", newline="")
    with out:
        left = records
        for block in blocks(random.Random(options.seed)):
            if left <= 0:
                break
            out.write("".join(block[:left]))
            left -= len(block)


if __name__ == "__main__":
    main()
