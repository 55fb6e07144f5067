"""Instruction counts under valgrind's callgrind: repeatable where wall-clock times are not."""

import os
import re
import subprocess

# "12,345 (6.78%)  file:function [object]" in callgrind_annotate's function list.
FUNCTION_LINE = re.compile(r"^\s*([\d,]+)\s+\(\s*[\d.]+%\)\s+(\S.*?)(?:\s+\[[^\]]*\])?\s*$")


def count(command, data, profile_file):
    """Total instructions of one run of command on data, output to /dev/null."""
    with open(data, "rb") as stdin, open(os.devnull, "wb") as stdout:
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={profile_file}",
                        *command, str(data)],
                       stdin=stdin, stdout=stdout, stderr=subprocess.DEVNULL, check=True)
    with open(profile_file) as profile:
        for line in profile:
            if line.startswith("summary:"):
                return int(line.split()[1])
    raise RuntimeError(f"{profile_file}: no summary line")


def top_functions(profile_file, how_many):
    """(instructions, function) for the functions that spent the most, self cost only."""
    listing = subprocess.run(["callgrind_annotate", "--inclusive=no", "--threshold=100",
                              "--auto=no", profile_file],
                             capture_output=True, text=True, check=True).stdout
    functions = []
    in_list = False
    for line in listing.splitlines():
        if "file:function" in line:
            in_list = True
            continue
        match = FUNCTION_LINE.match(line) if in_list else None
        if match:
            functions.append((int(match.group(1).replace(",", "")), short_name(match.group(2))))
    return functions[:how_many]


def short_name(located):
    """zel::read_line for ???:zel::read_line(zel::Run&, ...) and the like."""
    name = re.sub(r"^(\?\?\?|[^:\s]*\.\w+):", "", located)
    name = name.replace("(anonymous namespace)::", "")
    return name.split("(", 1)[0]
