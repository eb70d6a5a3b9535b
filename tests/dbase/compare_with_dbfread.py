#!/usr/bin/python3
"""Compares our reading of a dBase table with dbfread's, field by field.

    compare_with_dbfread.py DBASE_DUMP TABLE.DBF [--encoding CP] [--skip FIELD ...]

DBASE_DUMP is our dump program (dbase_dump). --encoding is given to both
readers for tables whose header names no code page. --skip leaves out a
field that dbfread is known to read wrongly (the reason is in CMakeLists).
Exit status 0 when every value agrees, 1 with a list of differences.
"""
import argparse
import datetime
import decimal
import json
import subprocess
import sys

from dbfread import DBF
from dbfread.memo import BinaryMemo


def ours(dump, table, encoding):
    command = [dump, table] + ([encoding] if encoding else [])
    result = subprocess.run(command, capture_output=True, check=False)
    if result.returncode != 0:
        sys.exit("our reader failed: " + result.stderr.decode("utf-8", "replace"))
    return json.loads(result.stdout.decode("utf-8"))


def theirs(table, encoding):
    # Records as lists of (name, value) pairs, so that duplicate names survive.
    dbf = DBF(table, encoding=encoding, load=True, char_decode_errors="strict", recfactory=list)
    visible = [field.type != "0" for field in dbf.fields]
    names = [field.name for field, shown in zip(dbf.fields, visible) if shown]
    records = [[value for (_, value), shown in zip(record, visible) if shown] for record in dbf.records]
    return names, records


def number_of(value):
    if isinstance(value, dict) and "decimal" in value:
        return decimal.Decimal(value["decimal"])
    if isinstance(value, dict) and "float" in value:
        return decimal.Decimal(float(value["float"]))
    if isinstance(value, int) and not isinstance(value, bool):
        return decimal.Decimal(value)
    return None


def agrees(mine, other):
    """True when our JSON value stands for the same value as dbfread's."""
    if other is None or isinstance(other, bool):
        return mine == other
    if isinstance(other, (int, decimal.Decimal)):
        return number_of(mine) == decimal.Decimal(other)
    if isinstance(other, float):
        return number_of(mine) is not None and float(number_of(mine)) == other
    if isinstance(other, BinaryMemo):
        return isinstance(mine, dict) and mine.get("hex") == bytes(other).hex()
    if isinstance(other, str):
        return mine == other
    if isinstance(other, datetime.datetime):
        text = other.strftime("%Y-%m-%dT%H:%M:%S.") + "%03d" % (other.microsecond // 1000)
        return isinstance(mine, dict) and mine.get("datetime") == text
    if isinstance(other, datetime.date):
        return isinstance(mine, dict) and mine.get("date") == other.strftime("%Y-%m-%dT00:00:00.000")
    return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("dump")
    parser.add_argument("table")
    parser.add_argument("--encoding")
    parser.add_argument("--skip", nargs="*", default=[])
    args = parser.parse_args()

    mine = ours(args.dump, args.table, args.encoding)
    names, records = theirs(args.table, args.encoding)
    problems = []
    my_names = [field["name"] for field in mine["fields"]]
    if my_names != names:
        problems.append("field names differ: %r vs dbfread %r" % (my_names, names))
    if len(mine["records"]) != len(records):
        problems.append("%d records vs dbfread %d" % (len(mine["records"]), len(records)))
    compared = 0
    for number, (my_record, their_record) in enumerate(zip(mine["records"], records), 1):
        for name, my_value, their_value in zip(names, my_record, their_record):
            if name in args.skip:
                continue
            compared += 1
            if not agrees(my_value, their_value):
                problems.append("record %d, field %s: ours %r, dbfread %r" % (number, name, my_value, their_value))
    if problems:
        print("\n".join(problems[:40]))
        return 1
    print("%d values agree in %d records" % (compared, len(records)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
