"""A file of fixed-width records as a Dask DataFrame: each partition the records that begin in
one byte range of the file, converted by zel on whichever worker computes it.

    frame = zel.dask.read_fixed("layout.csv", "data/*.dat", blocksize="64MiB")
"""

import glob
import os

import dask.dataframe
from dask.utils import parse_bytes

import zel

__all__ = ["read_fixed"]


def _ranges(path, blocksize):
    size = os.path.getsize(path)
    # An empty file is still one partition, so its columns come through.
    starts = range(0, size, blocksize) if size > 0 else [0]
    return [(path, start, min(start + blocksize, size)) for start in starts]


def _partition(piece, layout, options):
    path, start, end = piece
    # A task is one of the worker's threads: the worker, not the conversion, spreads the work
    # over the cores, unless jobs= says otherwise.
    options = {"jobs": 1, **options}
    return zel.read_fixed(layout, path, byte_range=(start, end), **options)


def read_fixed(layout, urlpath, blocksize="64MiB", **options):
    """The records of the files that urlpath names (a path, a glob pattern or a list of them)
    as a Dask DataFrame: one partition for each blocksize bytes of a file, holding the records
    whose first byte is in that range, so that the partitions in order hold every record once.

    The columns and their types are zel.read_fixed's for the same layout and options, known
    before any partition is read; options are zel.read_fixed's. The files are read by path on
    the workers, which must see them where the client does. A bad value raises zel.DataError
    where its partition is computed, with zel-csv's message.
    """
    paths = [urlpath] if isinstance(urlpath, (str, os.PathLike)) else list(urlpath)
    files = []
    for path in map(os.fspath, paths):
        matched = sorted(glob.glob(path)) if glob.has_magic(path) else [path]
        if not matched:
            raise FileNotFoundError(f"no file matches {path}")
        files.extend(matched)
    if isinstance(blocksize, str):
        blocksize = parse_bytes(blocksize)
    if blocksize <= 0:
        raise ValueError("blocksize takes a number of bytes above 0")
    layout = os.path.abspath(os.fspath(layout))
    meta = zel.empty_frame(layout, **options)
    pieces = [piece for path in files for piece in _ranges(os.path.abspath(path), blocksize)]
    return dask.dataframe.from_map(_partition, pieces, layout=layout, options=options, meta=meta,
                                   enforce_metadata=False, label="zel-read-fixed")
