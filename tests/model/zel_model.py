"""A slow, literal model of zel for the normal two-file run.

run(script_bytes, data_bytes) gives the bytes zel should write to standard
output and standard error, and its exit status. It keeps zel's fixed-width
buffers and counts columns from 1, so that every rule reads the way the tool
works on its buffers, not the way Python would like it to. Opening files, the
name prompt and the failure reports are not modelled: both files are taken to
exist, to differ, and to read and write without fault.
"""

import functools

BLANK = 0x20
LINE_END = b"\r\n"

SCRIPT_TEXT_WIDTH = 1024
RECORD_WIDTH = 1024
LINE_BUFFER_WIDTH = 513
ASSEMBLED_LIMIT = 512
ENTRY_WIDTH = 27
ENTRY_LIMIT = 200
COMMAND_COLUMN = 21
COUNTER_WIDTH = 7

USAGE = b"Usage: ZEL script-file data-file"
ERROR_IN_SCRIPT = b"Error in script-file"
ERROR_MISSING_QUOTE = b'Error missing " '

QUOTE = ord('"')
COMMA = ord(",")
COLON = ord(":")
BACKSLASH = ord("\\")


class Stop(Exception):
    """Ends the run with a stop message."""

    def __init__(self, message):
        super().__init__(message)
        self.message = message


class Text:
    """A fixed-width text, positions 1..width, blank-filled."""

    def __init__(self, width):
        self.bytes = bytearray(b" " * width)

    def __getitem__(self, position):
        return self.bytes[position - 1]

    def __setitem__(self, position, value):
        self.bytes[position - 1] = value

    def part(self, first, last):
        return bytes(self.bytes[first - 1 : last]) if last >= first else b""

    def assign(self, first, last, source):
        """Text assignment: copy, cut or blank-fill into first..last."""
        length = last - first + 1
        if length <= 0:
            return
        piece = bytes(source[:length]).ljust(length, b" ")
        self.bytes[first - 1 : last] = piece

    def trimmed_length(self):
        return len(self.bytes.rstrip(b" "))


def split_lines(file_bytes):
    """The texts of the lines a file gives, in order (line read)."""
    data = file_bytes.rstrip(b"\x00\x1a")
    if not data:
        return []
    pieces = data.split(b"\n")
    if data.endswith(b"\n"):
        pieces.pop()
    return [piece.split(b"\r", 1)[0] for piece in pieces]


def read_into(buffer, width, line_text):
    buffer.assign(1, width, line_text[:width])


# Integer fields ------------------------------------------------------------


def digit_value(byte):
    if 0x30 <= byte <= 0x39:
        return byte - 0x30
    if 0x41 <= byte <= 0x5A:
        return byte - 0x41 + 10
    if 0x61 <= byte <= 0x7A:
        return byte - 0x61 + 10
    return None


@functools.lru_cache(maxsize=None)
def field_read(field):
    """A 3-column field as an integer, or None when it does not read."""
    collected = bytearray()
    for byte in field:
        if byte in (0x20, 0x09):
            continue
        if byte == 0x30 and not collected:
            continue
        if byte in (COMMA, 0x0D, 0x0A):
            break
        collected.append(byte)
    if 0 in collected:
        collected = collected[: collected.index(0)]
    text = bytes(collected)
    negative = False
    if text[:1] in (b"+", b"-"):
        negative = text[:1] == b"-"
        text = text[1:]
    position = 0
    value = 0
    while position < len(text) and 0x30 <= text[position] <= 0x39:
        value = value * 10 + text[position] - 0x30
        position += 1
    if value > 2147483647:
        return None
    if position < len(text) and text[position] == ord("#"):
        base = 16 if position == 0 or value == 0 else value
        if base < 2 or base > 36:
            return None
        value = 0
        for byte in text[position + 1 :]:
            digit = digit_value(byte)
            if digit is None or digit >= base:
                return None
            value = value * base + digit
            if value > 0xFFFFFFFF:
                return None
        if value > 0x7FFFFFFF:
            value -= 1 << 32
    elif position < len(text):
        return None
    return -value if negative else value


def field_write(value, width):
    text = str(value).encode()
    if len(text) > width:
        return b"*" * width
    return text.rjust(width, b" ")


# Script text loader ----------------------------------------------------------


def load_script(script_bytes):
    """The script text, the separator flag and the separator."""
    script_text = Text(SCRIPT_TEXT_WIDTH)
    line_buffer = Text(LINE_BUFFER_WIDTH)
    write_position = 1
    for line_text in split_lines(script_bytes):
        read_into(line_buffer, LINE_BUFFER_WIDTH, line_text)
        if line_buffer[1] == ord("!"):
            continue
        length = line_buffer.trimmed_length()
        comma_position = write_position + length
        if comma_position > SCRIPT_TEXT_WIDTH:
            raise Stop(ERROR_IN_SCRIPT)
        script_text.assign(write_position, comma_position - 1, line_buffer.part(1, length))
        script_text[comma_position] = COMMA
        write_position = comma_position + 1
    separator = None
    if script_text[1] in (ord("K"), ord("k")):
        separator = script_text[2]
        shifted = script_text.part(4, SCRIPT_TEXT_WIDTH)
        script_text.assign(1, SCRIPT_TEXT_WIDTH, shifted)
    return script_text, separator


# Script parser -----------------------------------------------------------------


def split_items(script_text):
    """First pass: one 27-column entry per item."""
    last = script_text.trimmed_length()

    def at(position):
        return script_text[position] if 1 <= position <= last else BLANK

    entries = []
    position = 0
    while True:
        position += 1
        if position > last:
            return entries
        if len(entries) == ENTRY_LIMIT:
            raise Stop(ERROR_IN_SCRIPT)
        entry = Text(ENTRY_WIDTH)
        if at(position) == QUOTE:
            position += 1
            end = next(
                (j for j in range(position, last + 1) if at(j) == QUOTE and at(j + 1) == COMMA),
                None,
            )
            if end is None:
                end = last if position <= last else position - 1
            if end <= position:
                closing = next((q for q in range(end + 1, last + 1) if at(q) == QUOTE), None)
                if closing is None or closing == last:
                    raise Stop(ERROR_MISSING_QUOTE)
                end = closing + 1
                literal = script_text.part(position, closing)
            else:
                literal = script_text.part(position, end - 1)
            entry.assign(1, ENTRY_WIDTH, literal)
            entry[COMMAND_COLUMN] = ord("C")
            entry.assign(22, 24, field_write(end - position, 3))
            position = end + 1
        else:
            end = next((j for j in range(position + 1, last + 1) if at(j) == COMMA), last + 1)
            entry.assign(1, ENTRY_WIDTH, script_text.part(position, end - 1))
            position = end
        entries.append(entry)


def move_columns(entry, first, last, target):
    """Move first..last so that last lands on target, one column at a time
    from the right; what would land before column 1 is dropped."""
    for j in range(last, first - 1, -1):
        destination = target - (last - j)
        if destination >= 1:
            entry[destination] = entry[j]


def classify(entry):
    """Second pass for one entry."""
    length = entry.trimmed_length()
    colon = next((c for c in range(1, ENTRY_WIDTH + 1) if entry[c] == COLON), 0)
    if entry[COMMAND_COLUMN] == ord("C"):
        return
    if entry[1] in (ord("@"), ord("%")):
        entry[COMMAND_COLUMN] = entry[1]
        move_columns(entry, 2, length, 24)
    elif entry[1] == BACKSLASH:
        entry[COMMAND_COLUMN] = BACKSLASH
        move_columns(entry, 2, length, 24)
    else:
        entry[COMMAND_COLUMN] = COLON
        move_columns(entry, 1, colon - 1, 24)
        move_columns(entry, colon + 1, length, 27)
        if entry[1] in (ord("m"), ord("M")):
            entry[COMMAND_COLUMN] = ord("m")
        if entry[22] in (ord("m"), ord("M")):
            entry[22] = BLANK
        if entry[23] in (ord("m"), ord("M")):
            entry[23] = BLANK


def compile_script(script_text):
    entries = split_items(script_text)
    for entry in entries:
        classify(entry)
    return entries


# Record transformer and output line writer -----------------------------------


class Output:
    def __init__(self):
        self.stream = bytearray()
        self.written = False

    def write_line(self, text):
        if self.written:
            self.stream += LINE_END
        self.stream += text
        self.written = True

    def end_last_line(self):
        if self.written:
            self.stream += LINE_END


def read_number(entry, first_column):
    value = field_read(entry.part(first_column, first_column + 2))
    if value is None:
        raise Stop(ERROR_IN_SCRIPT)
    return value


def record_columns(record, first, last):
    """Columns first..last; those outside the record read as blanks."""
    before = max(0, min(last, 0) - first + 1)
    inside = record.part(max(first, 1), min(last, RECORD_WIDTH))
    after = max(0, last - max(first, RECORD_WIDTH + 1) + 1)
    return b" " * before + inside + b" " * after


def counter_piece(counter, width):
    if width < 0:
        raise Stop(ERROR_IN_SCRIPT)
    text = field_write(counter, COUNTER_WIDTH)
    if width <= COUNTER_WIDTH:
        return text[COUNTER_WIDTH - width :]
    return b" " * (width - COUNTER_WIDTH) + text


def entry_piece(entry, record, record_number, line_number):
    """What one entry places, or None for a line break."""
    command = entry[COMMAND_COLUMN]
    if command == ord("C"):
        length = read_number(entry, 22)
        if length < 0 or length > ENTRY_WIDTH:
            raise Stop(ERROR_IN_SCRIPT)
        return entry.part(1, length)
    if command == ord("@"):
        return counter_piece(record_number, read_number(entry, 22))
    if command == ord("%"):
        return counter_piece(line_number, read_number(entry, 22))
    if command in (COLON, ord("m")):
        first = read_number(entry, 22)
        last = read_number(entry, 25)
        if last < first - 1:
            raise Stop(ERROR_IN_SCRIPT)
        columns = record_columns(record, first, last)
        return b'"' + columns + b'"' if command == ord("m") else columns
    if command == BACKSLASH:
        return None
    return b""


def transform(entries, separator, data_bytes, output):
    record = Text(RECORD_WIDTH)
    record_number = 0
    line_number = 1
    for record_text in split_lines(data_bytes):
        record_number += 1
        read_into(record, RECORD_WIDTH, record_text)
        assembled = bytearray()

        def place(piece):
            if len(assembled) + len(piece) > ASSEMBLED_LIMIT:
                raise Stop(ERROR_IN_SCRIPT)
            assembled.extend(piece)

        for index, entry in enumerate(entries, start=1):
            piece = entry_piece(entry, record, record_number, line_number)
            if piece is None:
                line_number += 1
                output.write_line(bytes(assembled))
                assembled.clear()
            else:
                place(piece)
            if separator is not None and index != len(entries):
                place(bytes([separator]))
        line_number += 1
        output.write_line(bytes(assembled))


def run(script_bytes, data_bytes, arguments=("script", "data")):
    """Returns (stdout_bytes, stderr_bytes, exit_status)."""
    output = Output()
    try:
        if len(arguments) < 2:
            raise Stop(USAGE)
        script_text, separator = load_script(script_bytes)
        entries = compile_script(script_text)
        transform(entries, separator, data_bytes, output)
    except Stop as stop:
        output.end_last_line()
        output.stream += stop.message + LINE_END
        output.end_last_line()
        return bytes(output.stream), b"", 2
    output.end_last_line()
    return bytes(output.stream), b"", 0
