#!/usr/bin/python3
"""Exports a folder of sample tables through tabscribe-cli and checks the script in SQLite.

    export_samples.py --cli TABSCRIBE_CLI --dump SAMPLE_DUMP --sqlite3 SQLITE3
                      --samples SAMPLES_DIR --bin BIN_DIR --case NAME

One case is one folder of Paradox / dBase tables. The folder is exported as a
folder alias (DRIVER=STANDARD, from a temporary aliases.ini that points at the
folder in place) with the SQLite dialect, data and blobs included; the script
is loaded into the sqlite3 program; then every table must hold the same rows
as our readers read (sample_dump), and for dBase tables as many rows as the
independent reader dbfread counts.

What a case may declare, each with its reason:
  refused   tables our readers refuse, with a part of the message. The export
            of the folder in place must fail with that message, which names the
            table's file. The other tables are then exported from a temporary
            view of the folder (symbolic links) without the refused tables.
  ignore    fields whose values cannot be read (a missing memo file, invalid
            BCD digits; unreadable_message says what the failure reads): the export
            of the folder without --ignore must fail with a message that names
            the table's file and the missing memo file; with --ignore the rest
            of the table is exported.
  unloadable tables whose script the sqlite3 program cannot read at all: left
            out of the view like refused tables, with a check that the reason
            still holds.
  rejected  statements that SQLite itself rejects, with its message: the
            script is written as the dialect says (index names as the source
            gives them; SQLite keeps table and index names in one namespace;
            a record whose values are all NULL gives "()" and "VALUES ()").
            A rejected INSERT leaves its record out of the comparison.
Anything else that fails is a finding.
"""
import argparse
import collections
import dataclasses
import datetime
import decimal
import json
import math
import os
import pathlib
import re
import sqlite3
import subprocess
import sys
import tempfile

from dbfread import DBF


@dataclasses.dataclass
class Case:
    folder: str                      # below the samples folder; "@legacy" = the LEGACY demo
    refused: dict = dataclasses.field(default_factory=dict)   # table -> part of the message
    ignore: list = dataclasses.field(default_factory=list)    # TABLE.FIELD lines
    rejected: list = dataclasses.field(default_factory=list)  # (first line of statement, SQLite message)
    unloadable: dict = dataclasses.field(default_factory=dict)  # table -> (reason, check of the dumped table)
    dbfread_unreadable: dict = dataclasses.field(default_factory=dict)  # table -> why dbfread cannot count it
    # Fields whose values a target's column cannot hold, by engine of the
    # loads tests: left out there (a capped NUMERIC refuses to round).
    engine_ignore: dict = dataclasses.field(default_factory=dict)  # engine -> TABLE.FIELD lines
    # What the failure of an ignored field says, besides its table's file.
    unreadable_message: str = r"memo file .* is missing|invalid BCD digit"


CASES = {
    "paradox_fields": Case(
        "paradox/fields",
        # The README says so: bcd.db holds digit nibbles above 9 in field C,
        # which is refused; left out, the rest of the table exports.
        ignore=["bcd.C"]),
    "paradox_joins": Case(
        "paradox/joins",
        # .Xnn indexes are named after their field, names that are also table
        # names or repeat across tables: the dialect's INDEX_NAME puts the
        # table's name in front.
        ),
    "paradox_areacodes": Case("paradox/areacodes"),
    "paradox_encrypt": Case(
        "paradox/encrypt",
        refused={
            "encrypted": "password-protected",
            "encrypted35": "password-protected",
            "encryptedmemo": "password-protected",
        }),
    "dbase": Case(
        "dbase",
        ignore=["no_memofile.MEMO"]),  # its .FPT is not there (a dbfread test case)
    "dbase_infused": Case(
        "dbase/infused",
        ignore=[
            "dbase_83_missing_memo.DESC",  # the .DBT is missing on purpose
            "dbase_8c.Description",        # no dbase_8c.dbt among the samples
            "dbase_8c.OLE Graphic",
        ],
        # dbase_03 has two fields named Point_ID (the README says so): the
        # second is written Point_ID_2. polygon.dbf has no fields: no table.
        dbfread_unreadable={"dbase_8c": "dbfread reads no dBase 7 tables",
                            "dbase_02": "dbfread reads no dBase II tables",
                            "mazovia": "dbfread skips records whose flag byte is 00, as mazovia's live ones"}),
    # CDX tags are named per table; the dialect's INDEX_NAME makes them
    # unique per database.
    "dbase_foxprodb": Case("dbase/infused/foxprodb"),
    "dbase_mdx": Case("dbase/mdx"),
    "legacy_demo": Case("@legacy"),
    # Real files from other projects, one per fault found in the wild
    # (hunt/README.md says where each comes from).
    "hunt_dbase_badvalues": Case(
        "hunt/dbase/badvalues",
        # Record 2 writes its salary "1,200.00", with a thousands separator.
        ignore=["socios.SALARIO"], unreadable_message="which is no number"),
    "hunt_dbase_clipper": Case("hunt/dbase/clipper"),
    # Excel puts a decimal count on character fields.
    "hunt_dbase_excel": Case(
        "hunt/dbase/excel",
        dbfread_unreadable={"wrong-exented-character-field":
                            "dbfread takes the decimal count for the high byte of the length"}),
    # Harbour's @, = and ^ field types.
    "hunt_dbase_harbour": Case(
        "hunt/dbase/harbour",
        dbfread_unreadable={"_Ru866": "dbfread knows no ^ (row version) field"}),
    "hunt_dbase_nomemo": Case(
        "hunt/dbase/nomemo",
        ignore=["1.POZ", "1.IDU"]),  # its .FPT is not there
    # A table without fields whose header gives record length 0, and a
    # .cpg file that names the code page.
    "hunt_dbase_shapefile": Case("hunt/dbase/shapefile"),
    "hunt_paradox_nulmemo": Case(
        "hunt/paradox/nulmemo",
        # Bcd is BCD(32,20) and holds 444333222111: Firebird's NUMERIC keeps
        # 18 digits, 9 of them for the fraction, and the value is refused.
        engine_ignore={"firebird": ["Test.Bcd"]}),
    "paradox_mtdemo": Case("paradox/mtdemo"),
}

ERROR_LINE = re.compile(r"^(?:Parse error|Runtime error|Error):? near line (\d+): (.*)$")


class Failures:
    def __init__(self):
        self.items = []

    def add(self, text):
        self.items.append(text)


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, check=False, **kwargs)


def write_aliases(path, folder):
    path.write_text("[SAMPLES]\nDRIVER=STANDARD\nPATH=%s\n" % folder, encoding="utf-8")


def export(args, aliases, script, ignore_file=None):
    command = [args.cli, "--aliases", str(aliases), "--alias", "SAMPLES", "--target", "SQLite",
               "--data", "--blob", "--quiet", "-o", str(script)]
    if ignore_file:
        command += ["--ignore", str(ignore_file)]
    return run(command)


def dump(args, folder, ignore_file=None):
    command = [args.dump, str(folder)] + ([str(ignore_file)] if ignore_file else [])
    result = run(command)
    if result.returncode != 0:
        sys.exit("sample_dump failed: " + result.stderr.decode("utf-8", "replace"))
    return json.loads(result.stdout.decode("utf-8"))["tables"]


def table_stem(path):
    return path.stem.upper()


def folder_view(source, skipped, into):
    """A folder of symbolic links to every file of source but the skipped tables'."""
    into.mkdir()
    for entry in sorted(source.iterdir()):
        if entry.is_file() and table_stem(entry) not in {name.upper() for name in skipped}:
            (into / entry.name).symlink_to(entry)
    return into


def check_refusals(case, tables, args, folder, work, failures):
    """Every refused table is refused with its message, and the export of the folder in place fails."""
    errors = {table["name"]: table["error"] for table in tables if table["error"]}
    for name, message in sorted(errors.items()):
        if name not in case.refused:
            failures.add("table %s: our reader failed: %s" % (name, message))
        elif case.refused[name] not in message:
            failures.add("table %s: refused with %r, expected a message with %r" % (name, message, case.refused[name]))
    for name in sorted(set(case.refused) - set(errors)):
        failures.add("table %s: expected to be refused (%s), but it was read" % (name, case.refused[name]))
    if not case.refused:
        return
    aliases = work / "in-place.ini"
    write_aliases(aliases, folder)
    result = export(args, aliases, work / "in-place.sql")
    message = result.stderr.decode("utf-8", "replace")
    named = [name for name in case.refused if re.search(r"[\\/]%s\.dbf?\b" % re.escape(name), message, re.I)]
    if result.returncode == 0:
        failures.add("the export of %s succeeded although tables are refused" % folder)
    elif not named or case.refused[named[0]] not in message:
        failures.add("the export of %s failed without naming a refused table: %s" % (folder, message.strip()))


def check_unreadable_fields(case, args, folder, work, failures):
    """Without --ignore the export stops at the first field that cannot be read."""
    if not case.ignore:
        return
    aliases = work / "without-ignore.ini"
    # Refused tables would stop the export before the unreadable fields.
    source = folder_view(folder, case.refused, work / "without-ignore") if case.refused else folder
    write_aliases(aliases, source)
    result = export(args, aliases, work / "without-ignore.sql")
    message = result.stderr.decode("utf-8", "replace")
    tables = {line.split(".")[0] for line in case.ignore}
    named = [table for table in tables if re.search(r"[\\/]%s\.dbf?\b" % re.escape(table), message, re.I)]
    unreadable = re.search(case.unreadable_message, message) is not None
    if result.returncode == 0:
        failures.add("the export of %s without --ignore succeeded" % folder)
    elif not named or not unreadable:
        failures.add("the export of %s without --ignore failed with: %s" % (folder, message.strip()))


def load_script(args, script, database):
    """Loads the script with the sqlite3 program; returns [(line number, message)] of its errors."""
    with open(script, "rb") as text:
        # Without a transaction each INSERT would wait for the disk.
        result = run([args.sqlite3, "-cmd", "PRAGMA synchronous = OFF", "-cmd", "PRAGMA journal_mode = MEMORY",
                      str(database)], stdin=text)
    errors = []
    for line in result.stderr.decode("utf-8", "replace").splitlines():
        match = ERROR_LINE.match(line)
        if match:
            errors.append((int(match.group(1)), match.group(2)))
    if result.returncode != 0 and not errors:
        errors.append((0, result.stderr.decode("utf-8", "replace").strip()))
    return errors


def unquoted(name):
    if name.startswith('"') and name.endswith('"'):
        return name[1:-1].replace('""', '"')
    return name


def script_lines(script):
    text = pathlib.Path(script).read_bytes().decode("utf-8", "replace")
    return [line.rstrip("\r") for line in text.split("\n")]


def insert_records(lines):
    """Line number of each INSERT statement -> (table, index of its record)."""
    records, counts = {}, collections.Counter()
    for number, line in enumerate(lines, 1):
        if line.startswith("INSERT INTO "):
            table = unquoted(line[len("INSERT INTO "):])
            records[number] = (table, counts[table])
            counts[table] += 1
    return records


def check_rejections(case, script, errors, skipped_tables, failures):
    """Returns the records whose INSERT SQLite rejected: {table: {index, ...}}.

    The INSERT statements of a table whose CREATE TABLE was rejected fail
    with "no such table"; they count as part of that rejection."""
    lines = script_lines(script)
    inserts = insert_records(lines)
    expected = collections.Counter(case.rejected)
    found = collections.Counter()
    lost = collections.defaultdict(set)
    for number, message in errors:
        statement = lines[number - 1] if 0 < number <= len(lines) else "?"
        found[(statement, message)] += 1
        if number in inserts and inserts[number][0] in skipped_tables and message.startswith("no such table"):
            continue
        if found[(statement, message)] > expected[(statement, message)]:
            failures.add("SQLite rejected line %d %r: %s" % (number, statement, message))
        elif number in inserts:
            table, index = inserts[number]
            lost[table].add(index)
    for (statement, message), count in sorted(expected.items()):
        if found[(statement, message)] < count:
            failures.add("expected SQLite to reject %r (%s) %d times, it did %d times"
                         % (statement, message, count, found[(statement, message)]))
    return lost


def text_values(table):
    """The bytes of every text or byte value of a dumped table."""
    for record in table.get("records", []):
        for value in record:
            if isinstance(value, dict) and "bytes" in value:
                yield bytes.fromhex(value["bytes"])


def text_of(date_time, field_type):
    # The dialect's patterns have no milliseconds: a value is written to the
    # nearest second, as far as the last second of 9999.
    moment = datetime.datetime.strptime(date_time, "%Y-%m-%dT%H:%M:%S.%f")
    if moment.microsecond >= 500000:
        try:
            moment += datetime.timedelta(seconds=1)
        except OverflowError:
            pass
    date = "%04d-%02d-%02d" % (moment.year, moment.month, moment.day)
    time = "%02d:%02d:%02d" % (moment.hour, moment.minute, moment.second)
    return {"ftDate": date, "ftTime": time}.get(field_type, date + " " + time)


def expected_value(value, field_type):
    """What the SQLite database should hold for one dumped value."""
    if value is None or value == "ignored":
        return None
    if isinstance(value, bool):
        return int(value)
    if isinstance(value, int):
        return value
    (tag, text), = value.items()
    if tag == "float":  # written with the digits that read back as the very double
        return ("float", float(text))
    if tag == "decimal":
        return ("number", decimal.Decimal(text))
    if tag == "datetime":
        return text_of(text, field_type).encode("utf-8")
    return bytes.fromhex(text)  # bytes, texts, unparsed dates


def agrees(expected, actual):
    if isinstance(expected, tuple):
        if isinstance(actual, bool) or not isinstance(actual, (int, float)):
            return False
        kind, wanted = expected
        if kind == "float":
            return float(actual) == wanted
        if isinstance(actual, int):
            return decimal.Decimal(actual) == wanted
        # SQLite keeps a REAL: as close as a double gets to the exact digits.
        return math.isclose(actual, float(wanted), rel_tol=2e-16, abs_tol=0.0)
    return expected == actual


def short(value):
    text = repr(value)
    return text if len(text) <= 100 else text[:80] + "... (%d characters)" % len(text)


def quoted(name):
    return '"%s"' % name.replace('"', '""')


def integer_key(database, table):
    """The column that SQLite uses as rowid (INTEGER PRIMARY KEY), or None."""
    columns = database.execute("PRAGMA table_info(%s)" % quoted(table)).fetchall()
    keys = [column for column in columns if column[5]]
    if len(keys) == 1 and keys[0][2].upper() == b"INTEGER":
        return keys[0][0]
    return None


def written_names(names):
    """Field names as the script writes them: a name that an earlier field
    already has (letter case ignored) takes the first free suffix _2, _3 ..."""
    own = {name.upper() for name in names}
    given, written = set(), []
    for name in names:
        unique, n = name, 2
        if unique.upper() in given:
            while unique.upper() in own or unique.upper() in given:
                unique, n = "%s_%d" % (name, n), n + 1
        given.add(unique.upper())
        written.append(unique)
    return written


def compare_table(database, table, skipped_tables, lost, failures):
    name = table["name"]
    if name in skipped_tables:
        return
    fields = table["fields"]
    exists = database.execute("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?",
                              (name,)).fetchone()[0]
    if not fields:
        # A table without fields gets no statements, only a comment.
        if exists:
            failures.add("table %s has no fields, but was created" % name)
        return
    if not exists:
        failures.add("table %s is missing in SQLite" % name)
        return
    columns = [row[1].decode("utf-8") for row in database.execute("PRAGMA table_info(%s)" % quoted(name))]
    names = written_names([field["name"] for field in fields])
    if columns != names:
        failures.add("table %s: columns %r, fields %r" % (name, columns, names))
        return
    records = [[expected_value(value, field["type"]) for value, field in zip(record, fields)]
               for index, record in enumerate(table["records"]) if index not in lost]
    key = integer_key(database, name)
    order = "rowid"
    if key is not None:
        # SQLite orders such a table by its key, not in insertion order.
        records.sort(key=lambda record: record[key])
        order = quoted(columns[key])
    rows = database.execute("SELECT * FROM %s ORDER BY %s" % (quoted(name), order)).fetchall()
    if len(rows) != len(records):
        failures.add("table %s: %d rows in SQLite, %d records read" % (name, len(rows), len(records)))
        return
    shown = 0
    for number, (record, row) in enumerate(zip(records, rows), 1):
        for field, wanted, actual in zip(fields, record, row):
            if not agrees(wanted, actual) and shown < 10:
                shown += 1
                failures.add("table %s, row %d, field %s (%s): SQLite holds %s, the reader read %s"
                             % (name, number, field["name"], field["type"], short(actual), short(wanted)))


def dbf_files(folder):
    """Table name -> .DBF file. A dBase table that shares its stem with a
    Paradox table of the folder keeps its extension in its name, as the
    folder driver lists it."""
    paradox = {path.stem.upper() for path in folder.iterdir() if path.suffix.upper() == ".DB"}
    return {(path.name if path.stem.upper() in paradox else path.stem): path
            for path in sorted(folder.iterdir()) if path.suffix.upper() == ".DBF"}


def check_dbfread_counts(case, folder, database, skipped_tables, lost, failures):
    """Row counts against dbfread, which skips deleted records as we do."""
    for stem, path in dbf_files(folder).items():
        if stem in case.dbfread_unreadable or stem in case.refused or stem in skipped_tables:
            continue
        # Only records are counted: raw values, any byte allowed in names.
        table = DBF(str(path), encoding="latin-1", load=False, ignore_missing_memofile=True, raw=True)
        count = sum(1 for _ in table)
        rows = database.execute("SELECT count(*) FROM %s" % quoted(stem)).fetchone()[0] + len(lost.get(stem, ()))
        if rows != count:
            failures.add("table %s: %d rows in SQLite, dbfread counts %d records" % (stem, rows, count))


def run_case(name, args):
    case = CASES[name]
    failures = Failures()
    if case.folder == "@legacy":
        folder = pathlib.Path(args.bin) / "demo" / "legacy"
    else:
        folder = pathlib.Path(args.samples) / case.folder
    if not folder.is_dir():
        print("%s: no folder %s" % (name, folder))
        return 1
    with tempfile.TemporaryDirectory(prefix="tabscribe-samples-") as temporary:
        work = pathlib.Path(temporary)
        ignore_file = None
        if case.ignore:
            ignore_file = work / "ignore.txt"
            ignore_file.write_text("\n".join(case.ignore) + "\n", encoding="utf-8")
        tables = dump(args, folder, ignore_file)
        check_refusals(case, tables, args, folder, work, failures)
        check_unreadable_fields(case, args, folder, work, failures)
        for table in tables:
            if table["name"] in case.unloadable and not case.unloadable[table["name"]][1](table):
                failures.add("table %s no longer needs to be left out: %s"
                             % (table["name"], case.unloadable[table["name"]][0]))
        readable = [table for table in tables if not table["error"] and table["name"] not in case.unloadable]
        if readable:
            left_out = set(case.refused) | set(case.unloadable)
            source = folder_view(folder, left_out, work / "view") if left_out else folder
            aliases = work / "aliases.ini"
            write_aliases(aliases, source)
            script = work / "export.sql"
            result = export(args, aliases, script, ignore_file)
            if result.returncode != 0:
                failures.add("the export failed: " + result.stderr.decode("utf-8", "replace").strip())
            else:
                database_file = work / "export.db"
                errors = load_script(args, script, database_file)
                skipped_tables = {unquoted(statement.split()[2]) for statement, _ in case.rejected
                                  if statement.startswith("CREATE TABLE")}
                lost = check_rejections(case, script, errors, skipped_tables, failures)
                database = sqlite3.connect(str(database_file))
                database.text_factory = bytes
                try:
                    for table in readable:
                        compare_table(database, table, skipped_tables, lost.get(table["name"], set()), failures)
                    fieldless = {table["name"] for table in readable if not table["fields"]}
                    check_dbfread_counts(case, folder, database, skipped_tables | fieldless, lost, failures)
                finally:
                    database.close()
    rows = sum(len(table.get("records", [])) for table in tables if not table["error"])
    if failures.items:
        print("%s (%s): %d problems" % (name, folder, len(failures.items)))
        print("\n".join(failures.items))
        return 1
    print("%s: %d tables, %d rows agree; refused: %s" % (name, len(tables), rows,
                                                          ", ".join(sorted(case.refused)) or "none"))
    return 0


def main():
    parser = argparse.ArgumentParser()
    for option in ("--cli", "--dump", "--sqlite3", "--samples", "--bin"):
        parser.add_argument(option, required=True)
    parser.add_argument("--case", required=True, choices=sorted(CASES))
    args = parser.parse_args()
    os.environ["LC_ALL"] = "C.UTF-8"
    return run_case(args.case, args)


if __name__ == "__main__":
    sys.exit(main())
