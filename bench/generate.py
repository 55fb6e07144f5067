#!/usr/bin/env python3
"""Writes the data file of a benchmark job: invented but plausible records, the same bytes for
the same seed and size on every machine. A smaller file is a prefix of a larger one.

    generate.py csv OUT --records 2000000
    generate.py short OUT --size 1G
    generate.py mainframe OUT --records 400000 --csv EXPECTED.csv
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


# The mainframe job's records are EBCDIC (code page 037) by bench/jobs/mainframe/account.cpy,
# and each comes with the CSV row zel-csv must make of it, so the bench can check every value.


def ebcdic(text):
    return text.encode("cp037")


def packed(value, digits):
    """COMP-3: the digits, an odd number of them, then the sign's half-byte."""
    text = f"{abs(value):0{digits | 1}d}"
    return bytes.fromhex(text + ("D" if value < 0 else "C"))


def zoned(value, digits):
    """Zone F on every digit but the last, whose zone is the sign: C or D."""
    text = f"{abs(value):0{digits}d}"
    last = (0xD0 if value < 0 else 0xC0) + int(text[-1])
    return bytes(0xF0 + int(c) for c in text[:-1]) + bytes([last])


def binary(value, size):
    return value.to_bytes(size, "big", signed=True)


def number_text(value, decimals):
    if decimals == 0:
        return str(value)
    whole, part = divmod(abs(value), 10**decimals)
    return f"{'-' if value < 0 else ''}{whole}.{part:0{decimals}d}"


def csv_text(text):
    text = text.strip(" ")
    return f'"{text}"' if "," in text or '"' in text else text


def signed(rng, value, negative_share):
    return -value if value and rng.random() < negative_share else value


def account_head(rng, name, town_day):
    """The account's fields after its id: bytes and CSV cells."""
    branch = rng.randrange(10000)
    product = rng.choice(["CHK ", "SAV ", "MMA ", "CD12", "IRA ", "LOAN"])
    status = rng.choice("AAAAAACDF")
    currency = rng.choice(["USD", "USD", "USD", "CAD", "EUR"])
    balance = signed(rng, int(rng.lognormvariate(11, 2)) % 10**13, 0.06)
    available = signed(rng, int(rng.lognormvariate(11, 2)) % 10**13, 0.03)
    limit = rng.randrange(0, 10**11, 5000)
    rate = rng.randrange(0, 250000)
    accrued = signed(rng, rng.randrange(10**7), 0.02)
    count = rng.randrange(10**6)
    overdraft = signed(rng, rng.randrange(0, 90) if rng.random() < 0.1 else 0, 0.5)
    risk = signed(rng, rng.randrange(1000), 0.05)
    data = (ebcdic(name) + ebcdic(f"{branch:04}") + ebcdic(product) + ebcdic(town_day)
            + ebcdic(status) + ebcdic(currency) + packed(balance, 13) + packed(available, 13)
            + packed(limit, 11) + packed(rate, 7) + zoned(accrued, 9) + binary(count, 4)
            + binary(overdraft, 2) + zoned(risk, 3) + ebcdic(" " * 6))
    cells = [csv_text(name), str(branch), csv_text(product), str(int(town_day)), status,
             currency, number_text(balance, 2), number_text(available, 2),
             number_text(limit, 2), number_text(rate, 4), number_text(accrued, 2), str(count),
             str(overdraft), str(risk)]
    return data, ",".join(cells)


def account_month(rng):
    """One month of the account: bytes and CSV cells."""
    deposits = int(rng.lognormvariate(10, 1.8)) % 10**11
    withdrawals = signed(rng, int(rng.lognormvariate(10, 1.8)) % 10**11, 0.97)
    fees = rng.randrange(0, 5000) if rng.random() < 0.4 else 0
    txns = rng.randrange(0, 400)
    end_balance = signed(rng, int(rng.lognormvariate(11, 2)) % 10**13, 0.06)
    flag = rng.choice("   YN")
    atm = rng.randrange(0, 60)
    largest = signed(rng, int(rng.lognormvariate(12, 3)) % 10**17, 0.2)
    data = (packed(deposits, 11) + packed(withdrawals, 11) + zoned(fees, 7) + binary(txns, 2)
            + packed(end_balance, 13) + ebcdic(flag) + binary(atm, 4) + binary(largest, 8))
    cells = [number_text(deposits, 2), number_text(withdrawals, 2), number_text(fees, 2),
             str(txns), number_text(end_balance, 2), flag.strip(), str(atm),
             number_text(largest, 2)]
    return data, ",".join(cells)


def account_blocks(rng):
    """602 bytes: an id, the account's fields and twelve months, with each record's CSV row."""
    days = [day.replace("-", "") for day in dates()]
    heads = [account_head(rng, name, rng.choice(days)) for name in person_names(rng, 4093)]
    months = [account_month(rng) for _ in range(4091)]
    number = 0
    while True:
        picked_heads = rng.choices(heads, k=BLOCK)
        picked_months = rng.choices(months, k=BLOCK * 12)
        block = []
        for i in range(BLOCK):
            identity = f"AC{number + i + 1:010}"
            year = picked_months[i * 12:(i + 1) * 12]
            data = b"".join([ebcdic(identity), picked_heads[i][0]] + [m[0] for m in year])
            row = ",".join([identity, picked_heads[i][1]] + [m[1] for m in year]) + "\r\n"
            block.append((data, row))
        yield block
        number += BLOCK


def account_header():
    names = ["ACCT-ID", "CUSTOMER-NAME", "BRANCH-CODE", "PRODUCT", "OPENED-YMD", "STATUS-CODE",
             "CURRENCY", "BALANCE", "AVAILABLE", "CREDIT-LIMIT", "INTEREST-RATE",
             "ACCRUED-INTEREST", "TXN-COUNT", "OVERDRAFT-DAYS", "RISK-SCORE"]
    month = ["M-DEPOSITS", "M-WITHDRAWALS", "M-FEES", "M-TXNS", "M-END-BALANCE", "M-FLAG",
             "M-ATM-COUNT", "M-LARGEST"]
    names += [f"{name}_{k}" for k in range(1, 13) for name in month]
    return ",".join(names) + "\r\n"


JOBS = {"csv": (customer_blocks, 121), "labels": (customer_blocks, 121),
        "short": (stock_blocks, 21), "wide": (measurement_blocks, 1025),
        "mainframe": (account_blocks, 602)}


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
    parser.add_argument("--csv", help="mainframe: where to write the CSV zel-csv must make of it")
    options = parser.parse_args()

    blocks, line_length = JOBS[options.job]
    records = options.records if options.records is not None else max(1, options.size // line_length)
    if options.job == "mainframe":
        write_mainframe(blocks(random.Random(options.seed)), records, options)
        return
    out = sys.stdout if options.output == "-" else open(options.output, "w", encoding="ascii", newline="")
    with out:
        left = records
        for block in blocks(random.Random(options.seed)):
            if left <= 0:
                break
            out.write("".join(block[:left]))
            left -= len(block)


def write_mainframe(blocks, records, options):
    out = sys.stdout.buffer if options.output == "-" else open(options.output, "wb")
    rows = open(options.csv, "w", encoding="ascii", newline="") if options.csv else None
    with out:
        if rows:
            rows.write(account_header())
        left = records
        for block in blocks:
            if left <= 0:
                break
            out.write(b"".join(data for data, _ in block[:left]))
            if rows:
                rows.write("".join(row for _, row in block[:left]))
            left -= len(block)
    if rows:
        rows.close()


if __name__ == "__main__":
    main()
