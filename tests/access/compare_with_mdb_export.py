#!/usr/bin/python3
"""The Access samples through a real engine: each file is exported with
tabscribe-cli (DRIVER=MSACCESS, structure, data and blobs) for the engine's
dialect, the script is loaded with the engine's own client (sqlite3, or psql
against a throwaway PostgreSQL server), and every table is compared row for
row with what mdb-export (Debian mdbtools) prints for it.

The kind of each column comes from mdb-schema's Access type names, so that
neither side of the comparison comes from the driver under test. mdb-export
prints a date before 1899-12-30 as "1900-01-00" (its own date code gives up
on negative day numbers); such a value cannot be checked against mdb-export
and is counted and reported instead (the unit tests check those dates).

Access index names are unique only within their table (nwind.mdb has an
index PostalCode in three tables), while SQLite and PostgreSQL want them
unique in the database, so the scripts are written with --no-indexes: the
primary keys are still created, the index definitions are checked by the
driver's own tests.

    compare_with_mdb_export.py --engine sqlite|postgresql --cli PATH --mdb-export PATH --samples DIR [--keep]
"""

import argparse
import csv
import io
import os
import re
import subprocess
import sys
from collections import Counter
from decimal import Decimal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "engines"))

from checkrun import run_check  # noqa: E402
from engines import ENGINES, EngineError  # noqa: E402
from fixture import Column  # noqa: E402

# Files under the samples folder. The Decimal columns of the last two
# (Numeric(12,3) and Numeric(9,2)) check precision and scale.
SAMPLES = [("NWIND", "access/nwind.mdb"), ("ASSETS", "access/ASampleDatabase.accdb"),
           ("FUNCS", "hunt/access/functionsV2003.mdb"), ("SBTEST", "hunt/access/SBTest.mdb")]
NULL = "<mdb-null>"
DATETIME_FORMAT = "%Y-%m-%d %H:%M:%S"

# Access type names as mdb-schema's access backend prints them.
KINDS = [
    (r"^(Byte|Integer|Long Integer)$", "int"),
    (r"^Boolean$", "bool"),
    (r"^(Single|Double)$", "float"),
    (r"^Currency$", "currency"),
    (r"^Numeric", "bcd"),
    (r"^DateTime", "datetime"),
    (r"^(Text|Memo/Hyperlink|Replication ID)", "text"),
    (r"^(OLE|Binary)", "bytes"),
]


def run(command, what):
    result = subprocess.run(command, capture_output=True)
    if result.returncode != 0:
        raise EngineError(f"{what} failed (exit code {result.returncode}):\n"
                          + result.stderr.decode("utf-8", "replace")[-4000:])
    return result.stdout


def mdb_program(mdb_export, name):
    return os.path.join(os.path.dirname(mdb_export), name)


def access_columns(mdb_export, path):
    """{table: [Column]} from mdb-schema's Access types."""
    schema = run([mdb_program(mdb_export, "mdb-schema"), "--no-relations", "--no-indexes", path, "access"],
                 "mdb-schema").decode("utf-8")
    tables, current = {}, None
    for line in schema.split("\n"):
        start = re.match(r"^CREATE TABLE \[(.*)\]$", line)
        if start:
            current = tables.setdefault(start.group(1), [])
            continue
        column = re.match(r"^\t\[(.*)\]\t+(.*?)(?: NOT NULL)?,?\s*$", line)
        if column and current is not None:
            kind = next((k for pattern, k in KINDS if re.match(pattern, column.group(2))), None)
            if kind is None:
                raise EngineError(f"{path}: no kind for the Access type {column.group(2)!r}")
            current.append(Column(column.group(1), column.group(2), kind))
    return tables


def mdb_rows(mdb_export, path, table):
    out = run([mdb_export, "-0", NULL, "-b", "hex", "-T", DATETIME_FORMAT, "-D", DATETIME_FORMAT, path, table],
              f"mdb-export {table}")
    rows = list(csv.reader(io.StringIO(out.decode("utf-8"), newline="")))
    return rows[0], rows[1:]


def export(cli, folder, alias, path, description):
    aliases = os.path.join(folder, "aliases.ini")
    with open(aliases, "w", encoding="utf-8") as f:
        f.write(f"[{alias}]\nDRIVER=MSACCESS\nPATH={path}\n")
    script = os.path.join(folder, alias.lower() + ".sql")
    result = subprocess.run([cli, "--aliases", aliases, "--alias", alias, "--target", description,
                             "--data", "--blob", "--tables", "--no-indexes", "-q", "-o", script],
                            capture_output=True, env=dict(os.environ, LC_ALL="C.UTF-8"))
    if result.returncode != 0:
        raise EngineError(f"tabscribe-cli failed for {alias} (exit code {result.returncode}):\n"
                          + result.stderr.decode("utf-8", "replace"))
    return script


def normal_datetime(text):
    text = str(text).replace("T", " ")
    if len(text) == 10:
        text += " 00:00:00"
    return text[:19]


UNSHOWN = "<a date mdb-export cannot show>"


class Checker:
    """Compares the rows of each table as multisets of canonical texts: an
    engine may return them in another order than the file holds them (SQLite
    keeps an INTEGER PRIMARY KEY table in key order)."""

    def __init__(self):
        self.problems = []
        self.unshown_dates = 0
        self.values = 0
        self.numerics = 0

    def canonical(self, kind, value, from_mdb):
        if value is None or (from_mdb and value == NULL):
            return None
        if kind in ("int", "bool"):
            return str(int(value))
        if kind == "float":
            return f"{float(value):.6g}"
        if kind in ("currency", "bcd"):
            return format(Decimal(str(value)).normalize(), "f")
        if kind == "datetime":
            if from_mdb:
                return UNSHOWN if value.startswith("1900-01-00") else value
            text = normal_datetime(value)
            if text < "1899-12-30":
                self.unshown_dates += 1
                return UNSHOWN
            return text
        if kind == "bytes":
            return bytes.fromhex(value).hex() if from_mdb else bytes(value).hex()
        return value

    def table(self, name, columns, expected_rows, arrived_rows):
        def rows(source, from_mdb):
            return Counter(tuple(self.canonical(c.kind, v, from_mdb) for c, v in zip(columns, row))
                           for row in source)
        expected, arrived = rows(expected_rows, True), rows(arrived_rows, False)
        self.values += sum(arrived.values()) * len(columns)
        if sum(expected.values()) != sum(arrived.values()):
            self.problems.append(f"{name}: mdb-export prints {sum(expected.values())} rows, "
                                 f"{sum(arrived.values())} arrived")
        for row in list((expected - arrived).elements())[:5]:
            self.problems.append(f"{name}: row printed by mdb-export did not arrive: {str(row)[:300]}")
        for row in list((arrived - expected).elements())[:5]:
            self.problems.append(f"{name}: row arrived that mdb-export does not print: {str(row)[:300]}")


def declared_numerics(checker, script, tables):
    """Each Numeric (p, s) column of mdb-schema must be declared NUMERIC(p,s)
    in the script: a value that arrives right says nothing of a scale the
    engine did not enforce (SQLite keeps what it is given)."""
    with open(script, encoding="utf-8") as f:
        text = f.read()
    for table, columns in tables.items():
        for column in columns:
            access = re.match(r"^Numeric \((\d+), (\d+)\)$", column.declared)
            if not access:
                continue
            pattern = rf'^\s*"?{re.escape(column.name)}"?\s+(?:NUMERIC|DECIMAL)\((\d+),\s*(\d+)\)'
            found = re.search(pattern, text, re.MULTILINE | re.IGNORECASE)
            if not found or found.groups() != access.groups():
                checker.problems.append(f"{table}.{column.name}: mdb-schema has {column.declared}, the script "
                                        + (f"NUMERIC({found.group(1)},{found.group(2)})" if found else "no NUMERIC"))
            checker.numerics += 1


def compare(args, folder):
    engine_class = ENGINES[args.engine]
    checker = Checker()
    with engine_class(folder) as engine:
        for alias, file in SAMPLES:
            path = os.path.join(args.samples, file)
            script = export(args.cli, folder, alias, path, engine_class.description)
            engine.load(script)
            tables = access_columns(args.mdb_export, path)
            declared_numerics(checker, script, tables)
            listed = run([mdb_program(args.mdb_export, "mdb-tables"), "-1", path], "mdb-tables").decode("utf-8")
            expected_tables = [t for t in listed.split("\n") if t]
            # Unquoted names fold to lower case in PostgreSQL.
            arrived = {name.casefold(): name for name in engine.table_names()}
            for table in expected_tables:
                target = arrived.get(table.casefold())
                if target is None:
                    checker.problems.append(f"{file}: table {table!r} did not arrive")
                    continue
                header, rows = mdb_rows(args.mdb_export, path, table)
                columns = tables[table]
                names = engine.column_names(target)
                if [c.name for c in columns] != header or [n.casefold() for n in names] != [h.casefold() for h in header]:
                    checker.problems.append(f"{table}: columns {names} where mdb-export has {header}")
                    continue
                checker.table(table, columns, rows, engine.fetch(target, names, columns))
    return checker


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--engine", choices=["sqlite", "postgresql"], required=True)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--mdb-export", required=True)
    parser.add_argument("--samples", required=True, help="the shared samples folder (access/, hunt/access/)")
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder")
    args = parser.parse_args()
    def check(folder):
        checker = compare(args, folder)
        return checker.problems, (f"{checker.values} values equal to mdb-export's, "
                                  f"{checker.numerics} Numeric columns declared as mdb-schema has them; "
                                  f"{checker.unshown_dates} dates before 1899-12-30 that mdb-export cannot show")

    return run_check(args.engine, f"tabscribe-access-{args.engine}-", args.keep, check)


if __name__ == "__main__":
    sys.exit(main())
