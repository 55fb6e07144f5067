#!/usr/bin/env python3
"""zel-csv on the records a COBOL program wrote by its copybooks must give the values that
program showed for each field (the *-values.txt files, one record a line, each value trimmed
and followed by a bar). The text records once more in cp037, encoded here by Python's codecs,
must give the same CSV bytes. The synchronized records hold slack bytes where the compiler put
them, and a COMP-5 item in the machine's order, lowest byte first. The variable records are as
long as their OCCURS ... DEPENDING ON count makes them, and the file of segments gives a CSV
file of each, the rows of the lower ones beginning with the keys of those above.

    compare_values.py ZEL_CSV [FOLDER]
"""
import csv
import io
import os
import subprocess
import sys
import tempfile

TEXT_HEADER = [
    "T-ID", "T-NAME", "T-BALANCE", "T-CHANGE", "T-RATE", "T-ADJUST",
    "T-MONTHLY_1", "T-MONTHLY_2", "T-MONTHLY_3",
    "T-HITS_1_1", "T-HITS_1_2", "T-CODE_1", "T-HITS_2_1", "T-HITS_2_2", "T-CODE_2",
    "T-OPENED", "T-NET", "T-GROSS", "T-STATUS", "T-COUNT",
]
BINARY_HEADER = [
    "B-ID", "B-NAME", "B-AMOUNT", "B-COUNT", "B-SMALL", "B-MEDIUM", "B-LARGE", "B-UNSIGNED",
    "B-ZONED", "B-TOTAL_1", "B-TOTAL_2",
]
BINARY_RECORD_LENGTH = 49
SYNC_HEADER = [
    "S-ID", "S-HALF", "S-TAG", "S-FULL", "S-CODE", "S-DOUBLE", "S-FLAG", "S-WORD",
    "S-MARK_1", "S-COUNT_1", "S-MARK_2", "S-COUNT_2", "S-TAIL", "S-NATIVE",
]
# The copybook's 36 bytes of items and the 12 slack bytes before its synchronized ones.
SYNC_RECORD_LENGTH = 48
ODO_HEADER = ["O-ID", "O-COUNT"] + [
    f"O-{name}_{k}" for k in range(1, 6) for name in ("CODE", "AMOUNT")]
# Each segment's fields, after the keys it carries from the segments above it.
SEGMENT_HEADERS = {
    "SEG-COMPANY": ["SEG-ID", "C-ID", "C-NAME", "C-REVENUE"],
    "SEG-DEPT": ["C-ID", "SEG-ID", "D-ID", "D-BUDGET"],
    "SEG-STAFF": ["C-ID", "D-ID", "SEG-ID", "P-NAME", "P-SALARY", "P-HOURS"],
}
SEGMENT_VALUES = {"SEG-COMPANY": "company", "SEG-DEPT": "dept", "SEG-STAFF": "staff"}
SEGMENT_RECORD_LENGTH = 23


def run(zel_csv, *args):
    done = subprocess.run([zel_csv, *args], capture_output=True, check=False)
    if done.returncode != 0 or done.stderr:
        sys.exit(f"zel-csv {' '.join(args)}: exit {done.returncode}\n{done.stderr.decode()}")
    return done.stdout


def compare(name, output, header, values_file):
    rows = list(csv.reader(io.StringIO(output.decode("utf-8"), newline=""), strict=True))
    faults = []
    if rows[0] != header:
        faults.append(f"{name}: header {rows[0]}, expected {header}")
    with open(values_file, encoding="ascii") as values:
        expected = [line.rstrip("\n").rstrip(" ").split("|")[:-1] for line in values]
    if len(rows) - 1 != len(expected):
        faults.append(f"{name}: {len(rows) - 1} rows, expected {len(expected)}")
    for number, (row, wanted) in enumerate(zip(rows[1:], expected), start=1):
        for field, got, value in zip(header, row, wanted):
            if got != value:
                faults.append(f"{name}: record {number}, {field}: {got!r}, COBOL shows {value!r}")
        if len(row) != len(wanted):
            faults.append(f"{name}: record {number} has {len(row)} fields, expected {len(wanted)}")
    return faults


def main():
    zel_csv = sys.argv[1]
    folder = sys.argv[2] if len(sys.argv) > 2 else os.path.dirname(os.path.abspath(__file__))
    text_copybook = os.path.join(folder, "text-record.cpy")
    text_data = os.path.join(folder, "text.dat")
    binary_copybook = os.path.join(folder, "binary-record.cpy")

    faults = []
    text_csv = run(zel_csv, text_copybook, text_data)
    faults += compare("text", text_csv, TEXT_HEADER, os.path.join(folder, "text-values.txt"))

    with open(text_data, encoding="ascii", newline="") as data:
        lines = data.read().split("\n")[:-1]
    with tempfile.TemporaryDirectory() as work:
        ebcdic = os.path.join(work, "text.cp037")
        with open(ebcdic, "wb") as out:
            out.write(b"".join(line.encode("cp037") for line in lines))
        ebcdic_csv = run(zel_csv, "--encoding", "cp037", text_copybook, ebcdic)
    if ebcdic_csv != text_csv:
        faults.append("cp037: the CSV differs from that of the same records in ASCII")

    binary_csv = run(zel_csv, "--record-length", str(BINARY_RECORD_LENGTH), binary_copybook,
                     os.path.join(folder, "binary.dat"))
    faults += compare("binary", binary_csv, BINARY_HEADER,
                      os.path.join(folder, "binary-values.txt"))

    # The record length given is the compiler's; zel-csv must lay the items out to fill it.
    sync_copybook = os.path.join(folder, "sync-record.cpy")
    sync_csv = run(zel_csv, "--record-length", str(SYNC_RECORD_LENGTH), "--comp-5-little-endian",
                   sync_copybook, os.path.join(folder, "sync.dat"))
    faults += compare("sync", sync_csv, SYNC_HEADER, os.path.join(folder, "sync-values.txt"))
    layout = run(zel_csv, "--explain", "--encoding", "cp037", sync_copybook).decode("utf-8")
    if "a record is read through column 48\n" not in layout:
        faults.append("sync: the copybook's record is not the compiler's 48 bytes")

    # Each record as long as its count makes it, after the length GnuCOBOL writes.
    odo_csv = run(zel_csv, "--rdw=big-exclusive", os.path.join(folder, "odo-record.cpy"),
                  os.path.join(folder, "odo.dat"))
    faults += compare("odo", odo_csv, ODO_HEADER, os.path.join(folder, "odo-values.txt"))

    with tempfile.TemporaryDirectory() as work:
        run(zel_csv, "--record-length", str(SEGMENT_RECORD_LENGTH), "--segment-field", "SEG-ID",
            "--segment", "C=SEG-COMPANY", "--segment", "D=SEG-DEPT", "--segment", "S=SEG-STAFF",
            "--segment-children", "SEG-COMPANY=SEG-DEPT",
            "--segment-children", "SEG-DEPT=SEG-STAFF", "--parent-key", "C-ID",
            "--parent-key", "D-ID", "--output-dir", work,
            os.path.join(folder, "segment-record.cpy"), os.path.join(folder, "segment.dat"))
        for segment, header in SEGMENT_HEADERS.items():
            with open(os.path.join(work, segment + ".csv"), "rb") as written:
                faults += compare(segment, written.read(), header,
                                  os.path.join(folder, SEGMENT_VALUES[segment] + "-values.txt"))

    for fault in faults:
        print(fault)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
