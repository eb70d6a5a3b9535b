#!/usr/bin/python3
"""Every bundled and sample source, exported for one engine and loaded into it.

    loads.py --engine sqlite|postgresql|mariadb|firebird --cli TABSCRIBE_CLI
             --dump SAMPLE_DUMP --bin BIN_DIR --samples SAMPLES_DIR [--report FILE]

The sources are the DEMO and LEGACY aliases of the build's aliases.ini and
every case of tests/samples/export_samples.py (each folder of the shared
samples, with the tables and fields our readers refuse on purpose). Each is
exported with the engine's dialect, with everything a user can ask for:
tables, primary keys, indexes, NOT NULL key fields, data, blobs and DROP TABLE.
The script is loaded twice into a new database of one private engine (the
first time into the empty database, then again on top of what it made); the
engine's client goes on past a failing statement, and every failure is
told by statement and by table. Then every table the readers read must be
there, with the same rows and values (compare.py).

KNOWN_FAILURES lists, per engine, what fails today and why. A listed failure
is excused; one that no longer happens fails the test, so the list can only
shrink. An entry names a table (all of its problems are excused if one of
them matches the pattern) or "*" (only the problems that match).
"""

import argparse
import collections
import dataclasses
import os
import pathlib
import re
import sqlite3
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "samples"))

import export_samples  # noqa: E402
from compare import compare_rows  # noqa: E402
from engines import ENGINES, EngineError  # noqa: E402
from fixture import Column, Table  # noqa: E402
from statements import split, statement_at  # noqa: E402


@dataclasses.dataclass
class Known:
    source: str   # a source name, or "*"
    table: str    # a table name as the script writes it, or "*"
    pattern: str  # a regular expression that one of the problems must match
    reason: str


# What fails today. A problem reads "load N: <statement>: <message>" or
# "compare: <what differs>".
_COMMON = []
KNOWN_FAILURES = {
    "sqlite": _COMMON,
    "postgresql": _COMMON,
    "mariadb": _COMMON,
    "firebird": _COMMON,
}

# The field types of our readers, by the kind of value compare.py compares.
KINDS = {
    "ftSmallint": "int", "ftInteger": "int", "ftWord": "int", "ftLargeint": "int", "ftAutoInc": "int",
    "ftBoolean": "bool", "ftFloat": "float", "ftCurrency": "currency", "ftBCD": "bcd",
    "ftDate": "date", "ftTime": "time", "ftDateTime": "datetime",
    "ftString": "text", "ftMemo": "text", "ftWideString": "text", "ftFixedChar": "fixed",
    "ftBytes": "bytes", "ftVarBytes": "bytes", "ftBlob": "bytes", "ftGraphic": "bytes", "ftFmtMemo": "bytes",
    "ftParadoxOle": "bytes", "ftDBaseOle": "bytes", "ftTypedBinary": "bytes",
}


@dataclasses.dataclass
class Source:
    name: str
    tables: list          # fixture.Table, as our readers read them
    aliases: pathlib.Path  # the alias file to export from
    alias: str
    ignore_file: pathlib.Path = None


def dumped_value(value, field_type, kind):
    """The Python value of one value of sample_dump's JSON."""
    if value is None or value == "ignored":
        return None
    if isinstance(value, (bool, int)):
        return int(value)
    (tag, text), = value.items()
    if tag == "float":
        return float(text)
    if tag == "decimal":
        return text
    if tag == "datetime":
        return export_samples.text_of(text, field_type)
    data = bytes.fromhex(text)
    return data.decode("utf-8") if kind in ("text", "fixed", "date", "time", "datetime") else data


def dumped_tables(dump, folder, ignore_file, refused):
    """The tables that sample_dump reads in a folder, but the refused ones."""
    tables = []
    for table in export_samples.dump(dump, folder, ignore_file):
        if table["name"] in refused:
            continue
        if table["error"]:
            raise EngineError(f"our reader failed on {table['name']}: {table['error']}")
        columns = [Column(f["name"], f["type"], KINDS[f["type"]], None) for f in table["fields"]]
        rows = [tuple(dumped_value(v, c.declared, c.kind) for v, c in zip(record, columns))
                for record in table["records"]]
        tables.append(Table(table["name"], columns, rows))
    return tables


# The declared types of the demo database, by kind (the SQLite reader's
# mapping for the types the demo uses).
DEMO_KINDS = [(r"^(INTEGER|SMALLINT|BIGINT)", "int"), (r"^BOOLEAN", "bool"), (r"^CHAR\(", "fixed"),
              (r"^(VARCHAR|TEXT)", "text"), (r"^(REAL|FLOAT|DOUBLE)", "float"), (r"^NUMERIC", "bcd"),
              (r"^MONEY", "currency"), (r"^DATE$", "date"), (r"^TIME$", "time"),
              (r"^(TIMESTAMP|DATETIME)", "datetime"), (r"^BLOB", "bytes")]


def demo_kind(declared):
    for pattern, kind in DEMO_KINDS:
        if re.match(pattern, declared.upper()):
            return kind
    raise EngineError(f"the demo database has a type this test does not know: {declared}")


def demo_tables(path):
    connection = sqlite3.connect(str(path))
    try:
        tables = []
        names = [r[0] for r in connection.execute(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!' "
            "ORDER BY rowid")]
        for name in names:
            info = connection.execute("SELECT name, type FROM pragma_table_info(?) ORDER BY cid", (name,)).fetchall()
            columns = [Column(n, t, demo_kind(t), None) for n, t in info]
            select = ", ".join(export_samples.quoted(n) for n, _ in info)
            rows = connection.execute(f"SELECT {select} FROM {export_samples.quoted(name)}").fetchall()
            tables.append(Table(name, columns, rows))
        return tables
    finally:
        connection.close()


def sources(args, work):
    """DEMO, LEGACY and each sample folder, in that order."""
    bin_dir = pathlib.Path(args.bin)
    aliases = bin_dir / "aliases.ini"
    yield Source("DEMO", demo_tables(bin_dir / "demo" / "shop.db"), aliases, "DEMO")
    yield Source("LEGACY", dumped_tables(args, bin_dir / "demo" / "legacy", None, {}), aliases, "LEGACY")
    for name, case in export_samples.CASES.items():
        if case.folder.startswith("@"):
            continue
        folder = pathlib.Path(args.samples) / case.folder
        place = work / name
        place.mkdir()
        ignore_file = None
        ignore = case.ignore + case.engine_ignore.get(getattr(args, "engine", None), [])
        if ignore:
            ignore_file = place / "ignore.txt"
            ignore_file.write_text("\n".join(ignore) + "\n", encoding="utf-8")
        tables = dumped_tables(args, folder, ignore_file, case.refused)
        view = export_samples.folder_view(folder, case.refused, place / "view") if case.refused else folder
        source_aliases = place / "aliases.ini"
        export_samples.write_aliases(source_aliases, view)
        yield Source(case.folder, tables, source_aliases, "SAMPLES", ignore_file)


def check_every_folder_is_a_case(samples):
    """A sample folder of tables that no case covers would go untested."""
    covered = {pathlib.Path(samples) / case.folder for case in export_samples.CASES.values()}
    missing = []
    for folder, _, files in os.walk(samples):
        tables = [f for f in files if f.lower().endswith((".db", ".dbf"))]
        if tables and pathlib.Path(folder) not in covered:
            missing.append(folder)
    return missing


def export(args, source, description, script):
    # NOT NULL only for the fields of primary and unique indexes: records
    # hold NULL in fields of plain indexes (paradox/joins fk4.FK1), which NOT
    # NULL for every indexed field would refuse - the data contradicting a
    # choice, not a fault of the script.
    command = [args.cli, "--aliases", str(source.aliases), "--alias", source.alias, "--target", description,
               "--tables", "--primary-index", "--indexes", "--not-null", "--not-null-unique", "--data", "--blob",
               "--drop",
               "--quiet", "-o", str(script)]
    if source.ignore_file:
        command += ["--ignore", str(source.ignore_file)]
    result = subprocess.run(command, capture_output=True, env=dict(os.environ, LC_ALL="C.UTF-8"))
    if result.returncode != 0:
        raise EngineError(f"tabscribe-cli failed on {source.name}:\n" + result.stderr.decode("utf-8", "replace"))


def load_problems(engine, engine_name, script):
    """Loads the script twice; returns {table (casefolded, "*" if none): [problem]}."""
    statements = split(pathlib.Path(script).read_bytes().decode("utf-8", "replace"),
                       backslash_escapes=engine_name == "mariadb")
    problems = collections.defaultdict(list)
    for attempt in (1, 2):
        for line, message in engine.load_all(str(script)):
            statement = statement_at(statements, line)
            table = statement.table.casefold() if statement and statement.table else "*"
            head = statement.head() if statement else f"line {line}"
            problems[table].append(f"load {attempt}: {head}: {message}")
    return problems


def compare_problems(engine, engine_name, tables):
    problems = collections.defaultdict(list)
    arrived = {name.casefold(): name for name in engine.table_names()}
    for table in tables:
        key = table.name.casefold()
        if not table.columns:
            # A table without fields is left out of the script on purpose.
            if key in arrived:
                problems[key].append("compare: a table without fields was created")
            continue
        if key not in arrived:
            problems[key].append("compare: the table is missing")
            continue
        names = engine.column_names(arrived[key])
        if len(names) != len(table.columns):
            problems[key].append(f"compare: {len(table.columns)} fields read, {len(names)} columns arrived")
            continue
        columns = table.columns
        if engine_name == "sqlite":
            # SQLite keeps a decimal that is not whole as a double.
            columns = [dataclasses.replace(c, kind="number") if c.kind == "bcd" else c for c in columns]
        compared = Table(table.name, columns, table.rows)
        try:
            actual = engine.fetch(arrived[key], names, columns)
        except (EngineError, UnicodeDecodeError) as error:
            problems[key].append(f"compare: cannot read the table back: {error}")
            continue
        for line in compare_rows(compared, table.rows, actual)[:20]:
            problems[key].append("compare: " + line)
    return problems


def judge(engine_name, results):
    """Failures that the known list does not excuse, and listed ones that no longer happen."""
    known = KNOWN_FAILURES[engine_name]
    used = set()
    failures = []
    for (source, table), problems in sorted(results.items()):
        if not problems:
            continue
        specific = [k for k in known if k.source == source and k.table.casefold() == table]
        excused_table = False
        for entry in specific:
            if any(re.search(entry.pattern, p) for p in problems):
                used.add(id(entry))
                excused_table = True
        if excused_table:
            continue
        for problem in problems:
            wildcards = [k for k in known if k.table == "*" and k.source in ("*", source)
                         and re.search(k.pattern, problem)]
            for entry in wildcards:
                used.add(id(entry))
            if not wildcards:
                failures.append(f"{source}: table {table}: {problem}")
    for entry in known:
        if id(entry) not in used:
            failures.append(f"listed as failing, but it no longer fails ({entry.source}, {entry.table}: "
                            f"{entry.reason}): remove it from KNOWN_FAILURES")
    return failures


def write_report(path, engine_name, results):
    with open(path, "a", encoding="utf-8") as report:
        report.write(f"\n## {engine_name}\n")
        for (source, table), problems in sorted(results.items()):
            for problem in problems:
                report.write(f"- {source} / {table}: {problem[:400]}\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", required=True, choices=sorted(ENGINES))
    for option in ("--cli", "--dump", "--bin", "--samples"):
        parser.add_argument(option, required=True)
    parser.add_argument("--report", help="append every problem, excused or not, to this file")
    args = parser.parse_args()
    started = time.monotonic()
    failures = [f"the sample folder {folder} is no case of export_samples.py"
                for folder in check_every_folder_is_a_case(args.samples)]
    results = {}
    with tempfile.TemporaryDirectory(prefix="tabscribe-loads-") as temporary:
        work = pathlib.Path(temporary)
        with ENGINES[args.engine](temporary) as engine:
            for number, source in enumerate(sources(args, work)):
                script = work / f"source{number}.sql"
                export(args, source, engine.description, script)
                engine.use_database(f"source{number}")
                problems = load_problems(engine, args.engine, script)
                for key, found in compare_problems(engine, args.engine, source.tables).items():
                    problems[key].extend(found)
                for key, found in problems.items():
                    results[(source.name, key)] = found
                rows = sum(len(t.rows) for t in source.tables)
                print(f"{source.name}: {len(source.tables)} tables, {rows} rows; "
                      f"{sum(len(p) for p in problems.values())} problems")
    if args.report:
        write_report(args.report, args.engine, results)
    failures += judge(args.engine, results)
    print(f"{engine.description}: {time.monotonic() - started:.1f} s")
    if failures:
        print(f"{len(failures)} failures:")
        print("\n".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
