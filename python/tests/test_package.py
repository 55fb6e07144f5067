"""The zel package against the zel-csv command line beside it (ZEL_CSV): the same bytes, the
same messages, and DataFrames whose values are those bytes typed without loss."""

import datetime
import decimal
import os
import subprocess
import tempfile
import threading
import unittest
import warnings

import numpy
import pandas

import zel

ZEL_CSV = os.environ["ZEL_CSV"]

LAYOUT = """name,first,last,type,decimals,format
id,1,4,integer,,
name,5,14,text,,
amount,15,22,decimal,2,
big,23,42,decimal,4,
day,43,50,date,,YYYYMMDD
stamp,51,64,datetime,,YYYYMMDDHHMISS
clock,65,70,time,,HHMISS
"""


def record(*fields):
    widths = (4, 10, 8, 20, 8, 14, 6)
    return "".join(f.ljust(w) for f, w in zip(fields, widths)).encode() + b"\n"


FIRST = record("0001", 'Ann "A",', "00012345", "-1234567890123456789", "20240229",
               "20240229135959", "070500")
RECORDS = (FIRST + record("0002", "", "-0000050", "", "", "", "")
           + record("   3", "Béla", "00000000", "-0000000000000000001", "", "", "235959"))
FAR = record("0005", "", "", "", "99991231", "", "")
BAD = RECORDS + b"0004Cy       0000x000\n"


def command_line(folder, arguments, data):
    """zel-csv's exit status, standard output and standard error for data on standard input."""
    run = subprocess.run([ZEL_CSV, *arguments, os.path.join(folder, "layout.csv"), "-"],
                         input=data, capture_output=True, check=False)
    return run.returncode, run.stdout, run.stderr.decode()


class Fixture(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.layout = os.path.join(self.folder, "layout.csv")
        with open(self.layout, "w", encoding="utf-8") as file:
            file.write(LAYOUT)

    def tearDown(self):
        for name in os.listdir(self.folder):
            os.remove(os.path.join(self.folder, name))
        os.rmdir(self.folder)


class ToCsv(Fixture):
    def test_bytes_and_ends_are_the_command_lines(self):
        cases = [
            ({}, [], RECORDS),
            ({"lf": True, "keep_blanks": True, "quote_all": True}, ["--lf", "--keep-blanks",
                                                                   "--quote-all"], RECORDS),
            ({"header": False, "delimiter": ";"}, ["--no-header", "--delimiter=;"], RECORDS),
            ({"null": ["-0000050", "Ann \"A\","]}, ["--null", "-0000050", "--null",
                                                    "Ann \"A\","], RECORDS),
            ({}, [], BAD),
            ({"bad": "empty"}, ["--bad=empty"], BAD),
            ({"record_length": 9}, ["--record-length", "9"], b"12345"),
            ({"no_such_option": True}, ["--no-such-option"], RECORDS),
        ]
        for options, arguments, data in cases:
            with self.subTest(options=options, data=data[-20:]):
                status, expected, message = command_line(self.folder, arguments, data)
                with warnings.catch_warnings(record=True) as warned:
                    warnings.simplefilter("always")
                    try:
                        written = zel.to_csv(self.layout, data, **options)
                    except zel.Error as error:
                        self.assertEqual(error.status, status)
                        self.assertEqual(error.message, message.rstrip("\n"))
                        self.assertIsInstance(error, zel.DataError if status == 1 else
                                              zel.UsageError)
                        continue
                self.assertEqual(written, expected)
                self.assertEqual("".join(str(w.message) for w in warned), message)

    def test_a_stop_names_its_record_and_keeps_the_rows_before_it(self):
        out = os.path.join(self.folder, "out.csv")
        data = os.path.join(self.folder, "data.txt")
        with open(data, "wb") as file:
            file.write(BAD)
        with open(out, "wb") as file:
            file.write(b"x" * 10_000)
        with self.assertRaises(zel.DataError) as raised:
            zel.to_csv(self.layout, data, out)
        self.assertEqual(raised.exception.record, 4)
        self.assertIn("record 4, field amount", raised.exception.message)
        with open(out, "rb") as file:
            self.assertEqual(file.read(), command_line(self.folder, [], BAD)[1])

    def test_the_data_file_is_never_its_own_output(self):
        data = os.path.join(self.folder, "data.txt")
        with open(data, "wb") as file:
            file.write(RECORDS)
        with self.assertRaises(zel.UsageError):
            zel.to_csv(self.layout, data, data)
        with open(data, "rb") as file:
            self.assertEqual(file.read(), RECORDS)

    def test_the_conversion_lets_other_threads_run(self):
        # The run waits for input that this thread writes: with the lock held it never would.
        readable, writable = os.pipe()
        written = []
        worker = threading.Thread(
            target=lambda: written.append(zel.to_csv(self.layout, f"/proc/self/fd/{readable}")))
        worker.start()
        with os.fdopen(writable, "wb") as pipe:
            pipe.write(RECORDS)
        worker.join(60)
        os.close(readable)
        self.assertEqual(written, [command_line(self.folder, [], RECORDS)[1]])


class ReadFixed(Fixture):
    def test_values_keep_their_types_and_digits(self):
        frame = zel.read_fixed(self.layout, RECORDS)
        self.assertEqual([str(t) for t in frame.dtypes],
                         ["Int64", "object", "float64", "object", "datetime64[ns]",
                          "datetime64[ns]", "timedelta64[ns]"])
        self.assertEqual(list(frame["id"]), [1, 2, 3])
        self.assertEqual(frame["name"][0], 'Ann "A",')
        self.assertEqual(frame["name"][2], "Béla")
        self.assertTrue(pandas.isna(frame["name"][1]))
        self.assertEqual(list(frame["amount"]), [123.45, -0.5, 0.0])
        self.assertEqual(frame["big"][0], decimal.Decimal("-123456789012345.6789"))
        self.assertEqual(frame["big"][2], decimal.Decimal("-0.0001"))
        self.assertTrue(pandas.isna(frame["big"][1]))
        self.assertEqual(frame["stamp"][0], pandas.Timestamp("2024-02-29 13:59:59"))
        self.assertEqual(frame["clock"][2], pandas.Timedelta(hours=23, minutes=59, seconds=59))
        self.assertTrue(pandas.isna(frame["clock"][1]))

    def test_every_value_agrees_with_the_command_lines_csv(self):
        frame = zel.read_fixed(self.layout, RECORDS + FAR, dates="object")
        csv = command_line(self.folder, ["--lf"], RECORDS + FAR)[1].decode().splitlines()
        for row, line in zip(frame.itertuples(index=False), csv[1:]):
            cells = pandas.read_csv(pandas.io.common.StringIO(csv[0] + "\n" + line),
                                    dtype=str, keep_default_na=False).iloc[0]
            for value, cell in zip(row, cells):
                if cell == "":
                    self.assertTrue(pandas.isna(value))
                elif isinstance(value, datetime.datetime):
                    self.assertEqual(value.isoformat(), cell)
                elif isinstance(value, datetime.date):
                    self.assertEqual(value.isoformat(), cell)
                elif isinstance(value, pandas.Timedelta):
                    self.assertEqual(str(value).split(" ")[-1], cell)
                elif isinstance(value, (float, numpy.floating)):
                    self.assertEqual(value, float(cell))
                else:
                    self.assertEqual(str(value), cell)

    def test_years_beyond_datetime64_are_refused_or_objects(self):
        with self.assertRaises(zel.DataError) as raised:
            zel.read_fixed(self.layout, RECORDS + FAR)
        self.assertIn("row 4: 9999-12-31 is outside", raised.exception.message)
        self.assertIn('dates="object"', raised.exception.message)
        frame = zel.read_fixed(self.layout, RECORDS + FAR, dates="object")
        self.assertEqual(list(frame["day"][[0, 3]]), [datetime.date(2024, 2, 29),
                                                      datetime.date(9999, 12, 31)])
        self.assertEqual(frame["stamp"][0], datetime.datetime(2024, 2, 29, 13, 59, 59))

    def test_decimals_as_asked(self):
        frame = zel.read_fixed(self.layout, FIRST, decimals="float")
        self.assertEqual(frame["big"].dtype, numpy.float64)
        frame = zel.read_fixed(self.layout, FIRST, decimals="decimal")
        self.assertEqual(frame["amount"][0], decimal.Decimal("123.45"))

    def test_stops_and_values_let_through(self):
        with self.assertRaises(zel.DataError) as raised:
            zel.read_fixed(self.layout, BAD, dates="object")
        self.assertEqual(raised.exception.record, 4)
        self.assertEqual(raised.exception.message,
                         command_line(self.folder, [], BAD)[2].rstrip("\n"))
        with self.assertWarns(zel.ZelWarning):
            frame = zel.read_fixed(self.layout, BAD, dates="object", bad="empty")
        self.assertEqual(len(frame), 4)
        self.assertTrue(pandas.isna(frame["amount"][3]))
        with self.assertRaises(zel.DataError) as raised, warnings.catch_warnings():
            warnings.simplefilter("ignore")
            zel.read_fixed(self.layout, BAD, dates="object", bad="keep")
        self.assertIn("row 4 of the CSV", raised.exception.message)
        with self.assertRaises(TypeError):
            zel.read_fixed(self.layout, BAD, delimiter=";")

    def test_no_records_give_the_columns_and_types(self):
        frame = zel.read_fixed(self.layout, b"")
        self.assertEqual(list(frame.columns), ["id", "name", "amount", "big", "day", "stamp",
                                               "clock"])
        self.assertEqual(list(frame.dtypes), list(zel.read_fixed(self.layout, FIRST).dtypes))


if __name__ == "__main__":
    unittest.main()
