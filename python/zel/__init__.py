"""Fixed-width records by a record layout, to a pandas DataFrame or to CSV, in-process.

zel.read_fixed(layout, data, **options) gives a DataFrame with the layout's types;
zel.to_csv(layout, data, out, **options) writes the bytes zel-csv writes. Options are
zel-csv's, by keyword: encoding="cp037" is --encoding=cp037, record_length=80 is
--record-length=80, bytes=True is --bytes, null=["NA", "-9999"] gives --null twice.
zel.dask.read_fixed reads a file in byte ranges as a Dask DataFrame.
"""

import decimal
import io
import mmap
import os
import re
import warnings

import numpy
import pandas

from . import _native

__all__ = ["read_fixed", "to_csv", "Error", "DataError", "UsageError", "ZelWarning"]


class Error(Exception):
    """What ended a conversion, in zel-csv's words.

    message is zel-csv's message as it writes it on standard error; status its exit status;
    record the number of the record the message names, where it names one.
    """

    def __init__(self, message, status, record=None):
        super().__init__(message)
        self.message = message
        self.status = status
        self.record = record

    def __reduce__(self):
        # As itself from a worker of a cluster, not as an exception of another kind.
        return type(self), (self.message, self.status, self.record)


class DataError(Error, ValueError):
    """A bad value, a cut record, a file that cannot be read: exit status 1."""


class UsageError(Error, ValueError):
    """A wrong option or layout: exit status 2."""


class ZelWarning(UserWarning):
    """A note of zel-csv's, or the bad values that bad="keep" or bad="empty" let through."""


# Keywords that stand for no option of a conversion to rows: other modes of the command line.
_NOT_CONVERSIONS = {"explain", "infer", "script", "help", "version", "n"}
# What a DataFrame has no use for: its cells are typed, not written.
_NOT_FOR_FRAMES = {"header", "delimiter", "quote_text", "quote_all", "lf", "output_dir",
                   "keep_blanks_quoted"}


def option_words(options):
    """zel-csv's command-line words for keyword options: --name-with-dashes=value, True for an
    option without a value, a list for one given again and again, header=False for
    --no-header, byte_range=(start, end) for --byte-range=START:END."""
    words = []
    for keyword, value in options.items():
        if value is None or value is False and keyword != "header":
            continue
        if keyword == "header":
            if value is not True:
                words.append("--no-header")
            continue
        name = "--" + keyword.replace("_", "-")
        if keyword == "byte_range":
            start, end = value
            words.append(f"{name}={int(start)}:{int(end)}")
        elif value is True:
            words.append(name)
        elif isinstance(value, (list, tuple)):
            words.extend(f"{name}={item}" for item in value)
        else:
            words.append(f"{name}={value}")
    return words


def _refuse(options, refused, where):
    for keyword in options:
        if keyword in _NOT_CONVERSIONS or keyword in refused:
            raise TypeError(f"{where}() takes no option {keyword}=")


class _MemoryFile:
    """A file in memory for the run to read or write, closed with its mapping on leaving."""

    def __init__(self, name, content=b""):
        self.fd = os.memfd_create(name, os.MFD_CLOEXEC)
        self._mapped = None
        if content:
            view = memoryview(content)
            while view:
                view = view[os.write(self.fd, view):]
            os.lseek(self.fd, 0, os.SEEK_SET)

    def mapped(self):
        size = os.fstat(self.fd).st_size
        if size == 0:
            return b""
        self._mapped = mmap.mmap(self.fd, size, prot=mmap.PROT_READ)
        return self._mapped

    def read(self):
        return bytes(self.mapped())

    def __enter__(self):
        return self

    def __exit__(self, *failure):
        if self._mapped is not None:
            self._mapped.close()
        os.close(self.fd)


def _is_bytes(data):
    return isinstance(data, (bytes, bytearray, memoryview))


_RECORD = re.compile(r": record (\d+)\b")
# The lines that tell of bad values let through and of notes, which end no run.
_SUMMARY = re.compile(
    r"zel-csv: .*: (\d+ bad values? in \d+ records?, written as (they stand|empty fields):"
    r"|\d+ records? shorter and \d+ longer than the layout's \d+ columns|note: .*)"
    r"|  .*")


def _judge(status, message, options):
    """Raises what the run's end means; warns of its notes and of bad values let through."""
    if status == 0:
        if message:
            warnings.warn(message, ZelWarning, stacklevel=3)
        return
    let_through = options.get("bad") in ("keep", "empty")
    lines = message.splitlines()
    if status == 1 and let_through and all(_SUMMARY.fullmatch(line) for line in lines):
        warnings.warn(message, ZelWarning, stacklevel=3)
        return
    stop = next((line for line in lines if not _SUMMARY.fullmatch(line)), message)
    found = _RECORD.search(stop)
    record = int(found.group(1)) if found else None
    kind = UsageError if status == 2 else DataError
    raise kind(message.rstrip("\n"), status, record)


def _run(layout, data, words, output_fd):
    """One run of zel-csv: its exit status and what it wrote on standard error."""
    arguments = [os.fsencode(word) for word in words]
    arguments += [b"--", os.fsencode(layout)]
    with _MemoryFile("zel-csv-error") as error:
        if _is_bytes(data):
            with _MemoryFile("zel-csv-input", data) as data_file:
                status = _native.run(arguments + [b"-"], data_file.fd, output_fd, error.fd)
        else:
            status = _native.run(arguments + [os.fsencode(data)], -1, output_fd, error.fd)
        return status, error.read().decode("utf-8", "replace")


# The digits float64 holds exactly: every decimal of at most 15 digits reads back unchanged.
_FLOAT_DIGITS = 15
_INT64_DIGITS = 18
_TEXT, _INTEGER, _REAL, _DATE, _DATE_TIME, _TIME = range(6)
_CELLS = {"date": _DATE, "datetime": _DATE_TIME, "time": _TIME, "float": _REAL}
_NANOSECONDS = 10**9
# The seconds datetime64[ns] holds either side of 1970: its years 1677 to 2262.
_MOST_SECONDS = (2**63 - 1) // _NANOSECONDS


def _plan(columns, decimals):
    """For each column, the cells the C++ side reads and what the Python side makes of them."""
    plan = []
    for name, kind, digits in columns:
        if kind == "integer":
            cells = _INTEGER if digits <= _INT64_DIGITS else _TEXT
            made = "Int64" if cells == _INTEGER else int
        elif kind == "decimal":
            exact = decimals == "decimal" or decimals == "auto" and digits > _FLOAT_DIGITS
            cells = _TEXT if exact else _REAL
            made = decimal.Decimal if exact else "float64"
        else:
            cells = _CELLS.get(kind, _TEXT)
            made = kind
        plan.append((name, cells, made))
    return plan


def _objects(strings, make):
    result = numpy.empty(len(strings), dtype=object)
    for k, value in enumerate(strings):
        result[k] = make(value) if isinstance(value, str) else numpy.nan
    return result


def _timed(name, kind, seconds, missing, dates):
    if kind == "time":
        values = seconds * _NANOSECONDS
        values[missing] = numpy.iinfo(numpy.int64).min
        return values.view("m8[ns]")
    if dates == "object":
        unit = "D" if kind == "date" else "s"
        step = 86_400 if kind == "date" else 1
        result = (seconds // step).astype(f"M8[{unit}]").astype(object)
        result[missing] = numpy.nan
        return result
    outside = ~missing & ((seconds > _MOST_SECONDS) | (seconds < -_MOST_SECONDS))
    if outside.any():
        row = int(numpy.flatnonzero(outside)[0])
        shown = numpy.datetime64(int(seconds[row]) // 86_400, "D") if kind == "date" else \
            numpy.datetime64(int(seconds[row]), "s")
        raise DataError(f"zel: column {name}, row {row + 1}: {shown} is outside the years 1677 "
                        "to 2262 that datetime64[ns] holds; dates=\"object\" gives datetime "
                        "objects for every year", 1)
    values = seconds * _NANOSECONDS
    values[missing] = numpy.iinfo(numpy.int64).min
    return values.view("M8[ns]")


def _frame(plan, cells, dates):
    data = {}
    for (name, _, made), read in zip(plan, cells):
        if made == "Int64":
            values, missing = read
            data[name] = pandas.arrays.IntegerArray(values, missing)
        elif made in (int, decimal.Decimal):
            data[name] = _objects(read, made)
        elif made in ("date", "datetime", "time"):
            data[name] = _timed(name, made, read[0], read[1], dates)
        else:
            data[name] = read
    return pandas.DataFrame(data, copy=False)


def _layout_columns(layout, words):
    with open(layout, "rb") as file:
        layout_file = file.read()
    return _native.columns([os.fsencode(w) for w in words] + [b"--", os.fsencode(layout), b"-"],
                           layout_file)


def _check_choices(decimals, dates):
    if decimals not in ("auto", "float", "decimal"):
        raise ValueError(f'decimals takes "auto", "float" or "decimal", not {decimals!r}')
    if dates not in ("datetime64", "object"):
        raise ValueError(f'dates takes "datetime64" or "object", not {dates!r}')


def read_fixed(layout, data, *, decimals="auto", dates="datetime64", **options):
    """The records of data (a path, or the bytes of a file) as a DataFrame, a column a field.

    Integers are Int64 (nullable), or Python ints where a field may hold more than 18 digits;
    decimals float64 where a field holds at most 15 digits, which float64 keeps exactly, and
    decimal.Decimal beyond, unless decimals="float" (always float64) or "decimal" (always
    Decimal); dates and date-times datetime64[ns], or with dates="object" datetime objects,
    which hold every year; times timedelta64[ns] from midnight; text str. An empty field is
    missing: NaN, <NA> or NaT. Options are zel-csv's, by keyword. Raises DataError or
    UsageError with zel-csv's message where the command line would stop.
    """
    _check_choices(decimals, dates)
    _refuse(options, _NOT_FOR_FRAMES, "read_fixed")
    words = option_words(options) + ["--no-header", "--lf"]
    with _MemoryFile("zel-csv-output") as output:
        status, message = _run(layout, data, words, output.fd)
        _judge(status, message, options)
        plan = _plan(_layout_columns(layout, words), decimals)
        try:
            cells = _native.read_columns(output.mapped(), [cells for _, cells, _ in plan])
        except RuntimeError as unread:
            # Only bytes that bad="keep" let through as they stand fail to read as their type.
            raise DataError(f"zel: {unread}: bad=\"keep\" kept a value's bytes, which its "
                            "column's type cannot hold; bad=\"empty\" makes it missing", 1) \
                from None
    return _frame(plan, cells, dates)


def empty_frame(layout, *, decimals="auto", dates="datetime64", **options):
    """The DataFrame read_fixed gives for no records: its columns and their types."""
    _check_choices(decimals, dates)
    _refuse(options, _NOT_FOR_FRAMES, "read_fixed")
    words = option_words(options) + ["--no-header", "--lf"]
    plan = _plan(_layout_columns(layout, words), decimals)
    return _frame(plan, _native.read_columns(b"", [cells for _, cells, _ in plan]), dates)


def to_csv(layout, data, out=None, **options):
    """Writes the CSV of data (a path, or the bytes of a file) to out: a path, a binary file,
    or None to return the bytes. The bytes are zel-csv's own for the same options, by keyword.
    A path is written in place only when the run gets that far: a refused run leaves it as it
    was. Raises DataError or UsageError with zel-csv's message where the command line would
    stop; what was converted before a stop is written, as the command line writes it."""
    _refuse(options, set(), "to_csv")
    words = option_words(options)
    if out is None or not isinstance(out, (str, bytes, os.PathLike)) and not _has_fileno(out):
        with _MemoryFile("zel-csv-output") as output:
            try:
                status, message = _run(layout, data, words, output.fd)
            finally:
                written = output.read()
            if out is not None:
                out.write(written.decode("utf-8") if isinstance(out, io.TextIOBase) else written)
            _judge(status, message, options)
            return written if out is None else None
    if isinstance(out, (str, bytes, os.PathLike)):
        fd = os.open(out, os.O_WRONLY | os.O_CREAT | os.O_CLOEXEC, 0o666)
        try:
            status, message = _run(layout, data, words, fd)
            if status != 2:
                os.ftruncate(fd, os.lseek(fd, 0, os.SEEK_CUR))
        finally:
            os.close(fd)
    else:
        out.flush()
        status, message = _run(layout, data, words, out.fileno())
    _judge(status, message, options)
    return None


def _has_fileno(out):
    try:
        out.fileno()
    except (AttributeError, OSError, io.UnsupportedOperation):
        return False
    return True


def __getattr__(name):
    # zel.dask needs Dask, which a user of the rest need not have.
    if name == "dask":
        import zel.dask  # pylint: disable=import-outside-toplevel,redefined-outer-name

        return zel.dask
    raise AttributeError(f"module 'zel' has no attribute {name!r}")
