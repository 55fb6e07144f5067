"""The csv job's records to CSV as a pandas user would write it: read_fwf by the columns of
layout.csv, the amount a float, the date checked as a date, then to_csv with CR LF rows.

    python3 read_fwf.py DATA > OUT
"""

import sys

import pandas

COLUMNS = [(0, 8), (8, 38), (38, 58), (58, 70), (70, 80), (80, 84)]
NAMES = ["id", "name", "city", "amount", "date", "code"]

records = pandas.read_fwf(sys.argv[1], colspecs=COLUMNS, names=NAMES, header=None,
                          dtype={"id": "int64", "name": str, "city": str, "amount": "float64",
                                 "code": str},
                          keep_default_na=False)
records["date"] = pandas.to_datetime(records["date"], format="%Y-%m-%d")
records.to_csv(sys.stdout, index=False, lineterminator="\r\n", float_format="%.2f",
               date_format="%Y-%m-%d")
