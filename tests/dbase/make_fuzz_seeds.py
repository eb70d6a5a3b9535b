#!/usr/bin/python3
"""Writes one fuzz seed per sample table: the table, its memo file and its
index file packed as platform/dbase/DbaseBundle.h describes.

    make_fuzz_seeds.py SAMPLES_DIR OUTPUT_DIR
"""
import pathlib
import struct
import sys


def companion(table, extensions):
    for path in table.parent.iterdir():
        if path.stem.upper() == table.stem.upper() and path.suffix.upper() in extensions:
            return path.read_bytes()
    return None


def bundle(table):
    data = table.read_bytes()
    memo = companion(table, {".DBT", ".FPT"})
    index = companion(table, {".MDX", ".CDX"})
    parts = (1 if memo is not None else 0) | (2 if index is not None else 0)
    head = struct.pack("<BII", parts, len(data), len(memo or b""))
    return head + data + (memo or b"") + (index or b"")


def main():
    samples, output = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    output.mkdir(parents=True, exist_ok=True)
    for table in sorted(samples.rglob("*")):
        if table.suffix.upper() == ".DBF":
            (output / (table.stem + ".bundle")).write_bytes(bundle(table))


if __name__ == "__main__":
    main()
