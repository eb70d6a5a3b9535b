#!/usr/bin/python3
"""Writes fuzz seeds from table files: each table with its memo (blob) file
and one index file, packed as platform/bytes/FileBundle.h describes.

    make_seeds.py dbase   TABLES_DIR OUTPUT_DIR   one seed per .DBF (+ .DBT/.FPT, .MDX/.CDX)
    make_seeds.py paradox TABLES_DIR OUTPUT_DIR   one seed per .DB (+ .MB), and one more
                                                  per secondary index file (.Xnn/.XGn)
"""
import pathlib
import re
import struct
import sys


def companions(table, pattern):
    return sorted(path for path in table.parent.iterdir()
                  if path.stem.upper() == table.stem.upper() and re.fullmatch(pattern, path.suffix.upper()))


def first(table, pattern):
    found = companions(table, pattern)
    return found[0].read_bytes() if found else None


def bundle(data, memo, index):
    parts = (1 if memo is not None else 0) | (2 if index is not None else 0)
    head = struct.pack("<BII", parts, len(data), len(memo or b""))
    return head + data + (memo or b"") + (index or b"")


def dbase_seeds(table):
    yield table.stem, bundle(table.read_bytes(), first(table, r"\.(DBT|FPT)"), first(table, r"\.(MDX|CDX)"))


def paradox_seeds(table):
    data, memo = table.read_bytes(), first(table, r"\.MB")
    yield table.stem, bundle(data, memo, None)
    for index in companions(table, r"\.X(G[0-9A-F]|[0-9A-F]{2})"):
        yield table.stem + "-" + index.suffix[1:], bundle(data, memo, index.read_bytes())


def main():
    kind, tables, output = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    extension, seeds = {"dbase": (".DBF", dbase_seeds), "paradox": (".DB", paradox_seeds)}[kind]
    output.mkdir(parents=True, exist_ok=True)
    for number, table in enumerate(sorted(tables.rglob("*"))):
        if table.suffix.upper() == extension:
            for name, seed in seeds(table):
                (output / f"{number}-{name}.bundle").write_bytes(seed)


if __name__ == "__main__":
    main()
