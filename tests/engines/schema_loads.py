#!/usr/bin/python3
"""Schemas that stopped a script from loading, loaded as a user loads them.

    schema_loads.py --engine sqlite|postgresql|mariadb|firebird --cli PATH [--dialect-dir DIR]
                    [--samples DIR] [--keep]

A SQLite source holds one table per case; it is exported with everything on
(tables, primary keys, indexes, data, blobs, DROP TABLE) for the engine's
dialect and loaded twice into one new database (the second time on top of
what the first made) with the engine's client as a user runs it, without
options of ours:

    sqlite3 new.db < script.sql
    psql -f script.sql        (under PGCLIENTENCODING=WIN1252, a Windows client's)
    mariadb db < script.sql   (a client without configuration files)
    isql-fb -ch UTF8 -i script.sql db.fdb  (isql cannot set its connection's
                                            character set from inside a script)

Every statement must load both times; then every table must be there with
its rows and values, the renamed columns under their new names, and the
indexes the target can take.

The cases:
  t, t_i     an index i of table t, named t_i by the pattern %TABLE%_%INDEX%,
             meets the table t_i where indexes and tables share a namespace
  L...1/2    two 144-character table names that differ only at their end, each
             with an index k: cut to the target's length, tables and indexes
             stay apart
  memos      indexes on a long text and on a binary column, which Firebird,
             SQL Server, Oracle and MySQL cannot index
  gis        PostgreSQL's system column names (xmin ... tableoid)
  text       characters beyond the BMP, which a client in another character
             set than UTF-8 mangles or refuses
  dflt       defaults of the source (a number, a text with a quote, the
             current date): a row that leaves them out gets them
  films      a Paradox table (mtdemo's FILMS) whose validity checks give
             Year a range and Rental Fee a minimum: a value outside fails
             (exported with the rest of mtdemo from its own folder alias,
             with its 8 table lookups as foreign keys, but for Firebird: a
             payment of a customer that does not exist fails)

Foreign keys (not Firebird, whose RECREATE TABLE refuses a table that a
key refers to): a SQLite parent and child table with ON DELETE CASCADE, and
nwind.mdb from --samples with its 7 relationships, each exported with its
keys and loaded twice into a database of its own; then a child row without
parent must fail, one with a parent load, deleting the parent delete the
child, and nwind's 7 keys be there, and its 9 table and 49 field
descriptions as comments (PostgreSQL and MariaDB).
"""

import argparse
import os
import sqlite3
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from checkrun import run_check  # noqa: E402
from compare import compare_rows  # noqa: E402
from engines import ENGINES, EngineError  # noqa: E402
from fixture import Column, Table, create_source, read_source  # noqa: E402

SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "shared", "samples")

LONG = "L" + "x" * 142

TABLES = [
    Table("t", [Column("id", "INTEGER", "int"), Column("i", "INTEGER", "int")], [(1, 10), (2, 20)],
          indexes=['CREATE INDEX "i" ON "t" ("i")'], primary_key='PRIMARY KEY ("id")'),
    Table("t_i", [Column("a", "INTEGER", "int")], [(7,)]),
    Table(LONG + "1", [Column("a", "INTEGER", "int")], [(1,)], indexes=[f'CREATE INDEX "k" ON "{LONG}1" ("a")']),
    Table(LONG + "2", [Column("a", "INTEGER", "int")], [(2,)], indexes=[f'CREATE INDEX "k2" ON "{LONG}2" ("a")']),
    Table("memos", [Column("id", "INTEGER", "int"), Column("note", "TEXT", "text"), Column("data", "BLOB", "bytes")],
          [(1, "a note", b"\x00\x01"), (2, "another", None)],
          indexes=['CREATE INDEX "bynote" ON "memos" ("note")', 'CREATE INDEX "bydata" ON "memos" ("data")',
                   'CREATE INDEX "byid" ON "memos" ("id")']),
    Table("gis", [Column(n, "DOUBLE", "float") for n in ("xmin", "xmax", "cmin", "cmax", "ctid", "tableoid")]
          + [Column("xmin_2", "DOUBLE", "float")],
          [(1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5)]),
    Table("text", [Column("id", "INTEGER", "int"), Column("s", "VARCHAR(20)", "text")],
          [(1, "clef \U0001D11E"), (2, "emoji \U0001F600 \u00e4\u20ac")]),
    Table("dflt", [Column("id", "INTEGER", "int"), Column("n", "INTEGER NOT NULL DEFAULT 7", "int"),
                   Column("s", "VARCHAR(5) DEFAULT 'a''b'", "text"), Column("d", "DATE DEFAULT CURRENT_DATE", "date")],
          [(1, 3, "x", "2020-01-02")]),
]

# What the defaults give a row that leaves them out, as each engine's client
# shows it: n, s, and whether d is today.
DEFAULTS_ROW = {
    "sqlite": "SELECT n, s, d = date('now') FROM dflt WHERE id = 2",
    "postgresql": "SELECT n, s, CASE WHEN d = CURRENT_DATE THEN 1 ELSE 0 END FROM dflt WHERE id = 2",
    "mariadb": "SELECT n, s, d = CURRENT_DATE FROM dflt WHERE id = 2",
    "firebird": "SELECT n, s, CASE WHEN d = CURRENT_DATE THEN 1 ELSE 0 END FROM dflt WHERE id = 2",
}

# Rows the Paradox table's checks refuse, and one they take.
FILMS_OUTSIDE = ["INSERT INTO FILMS (\"Film #\", Year) VALUES ('Z1', 1899)",
                 "INSERT INTO FILMS (\"Film #\", Year) VALUES ('Z2', 2000)",
                 "INSERT INTO FILMS (\"Film #\", \"Rental Fee\") VALUES ('Z3', -1)"]
FILMS_INSIDE = "INSERT INTO FILMS (\"Film #\", Year, \"Rental Fee\") VALUES ('Z4', 1999, 0)"

# The columns each engine must rename, by table: (source name, name in the target).
RENAMED = {
    "postgresql": {"gis": [("xmin", "xmin_3"), ("xmax", "xmax_2"), ("cmin", "cmin_2"), ("cmax", "cmax_2"),
                           ("ctid", "ctid_2"), ("tableoid", "tableoid_2")]},
}

# The indexes each engine must hold (besides primary keys): every one of the
# source's, but those on the memo and blob columns where the target cannot
# index them.
ALL_INDEXES = sum(len(t.indexes) for t in TABLES)
EXPECTED_INDEXES = {"sqlite": ALL_INDEXES, "postgresql": ALL_INDEXES, "mariadb": ALL_INDEXES - 2,
                    "firebird": ALL_INDEXES - 2}

INDEX_COUNT = {
    "sqlite": "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL",
    "postgresql": "SELECT count(*) FROM pg_indexes WHERE schemaname = 'public' AND indexname NOT LIKE '%pkey'",
    "mariadb": "SELECT COUNT(DISTINCT table_name, index_name) FROM information_schema.statistics "
               "WHERE table_schema = DATABASE() AND index_name <> 'PRIMARY'",
    "firebird": "SELECT COUNT(*) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                "AND RDB$INDEX_NAME NOT STARTING WITH 'RDB$'",
}


def export(cli, folder, description, dialect_dir, alias="[SCHEMA]\nDRIVER=SQLITE\nPATH=source.db\n",
           name="script.sql", options=()):
    aliases = os.path.join(folder, "aliases.ini")
    with open(aliases, "w", encoding="utf-8") as f:
        f.write(alias)
    script = os.path.join(folder, name)
    result = subprocess.run([cli, "--aliases", aliases, "--alias", "SCHEMA", "--target", description,
                             "--tables", "--primary-index", "--indexes", "--data", "--blob", "--drop",
                             "-q", "-o", script] + list(options)
                            + (["--dialect-dir", dialect_dir] if dialect_dir else []),
                            capture_output=True, env=dict(os.environ, LC_ALL="C.UTF-8"))
    if result.returncode != 0:
        raise EngineError(f"tabscribe-cli failed (exit code {result.returncode}):\n"
                          + result.stderr.decode("utf-8", "replace"))
    return script


def load_as_user(engine_name, engine, script):
    """Runs the engine's client on the script as a user does; returns its complaints."""
    env = dict(os.environ, LC_ALL="C")
    for name in ("PGCLIENTENCODING", "PGOPTIONS"):
        env.pop(name, None)
    if engine_name == "sqlite":
        with open(script, "rb") as source:
            result = subprocess.run([engine.program, engine.database], stdin=source, capture_output=True, env=env)
    elif engine_name == "postgresql":
        result = subprocess.run([engine.psql, "-X", "-q", "-h", engine.server_dir, "-U", "postgres",
                                 "-d", engine.database, "-f", script], capture_output=True,
                                env=dict(env, PGCLIENTENCODING="WIN1252"))
    elif engine_name == "mariadb":
        with open(script, "rb") as source:
            result = subprocess.run([engine.client, "--no-defaults", "-S", engine.socket, "-u", "root",
                                     engine.database], stdin=source, capture_output=True, env=env)
    else:
        return [f"line {n}: {m}" for n, m in engine.load_all(script)]
    output = (result.stdout + result.stderr).decode("utf-8", "replace").strip()
    if engine_name == "postgresql":
        # Notices of DROP TABLE IF EXISTS on the first load are no failures,
        # nor those of DROP TABLE ... CASCADE on the second, whose DETAIL lists
        # the keys it drops when there are several.
        output = "\n".join(line for line in output.split("\n")
                           if "NOTICE:" not in line and "drop cascades to " not in line).strip()
    problems = [output] if output else []
    if result.returncode != 0:
        problems.append(f"exit code {result.returncode}")
    return problems


def execute(engine, sql):
    """Runs a statement that changes the database (the SQLite engine's queries are not committed)."""
    if isinstance(engine, ENGINES["sqlite"]):
        connection = sqlite3.connect(engine.database)
        try:
            connection.execute(sql)
            connection.commit()
        finally:
            connection.close()
    else:
        engine._query(sql)


def refused(engine, sql):
    """Whether the engine refuses the statement."""
    try:
        execute(engine, sql)
    except Exception:  # noqa: BLE001 - sqlite3.Error, or EngineError from a client
        return True
    return False


def mysql_quotes(engine_name, sql):
    """The statement in the target's quoting: MariaDB's backquotes; Firebird quotes Year, a word it reserves."""
    if engine_name == "firebird":
        return sql.replace(" Year", ' "Year"')
    return sql.replace('"', "`") if engine_name == "mariadb" else sql


def check_schema(args, folder, engine, problems):
    """Defaults and the Paradox range checks, on the loaded database."""
    try:
        execute(engine, "INSERT INTO dflt (id) VALUES (2)")
        out = engine._query(DEFAULTS_ROW[args.engine])
        row = [v.decode() if isinstance(v, bytes) else str(v) for v in out[0]] if isinstance(out, list) \
            else out.strip().split()
        if row != ["7", "a'b", "1"]:
            problems.append(f"a row without n, s and d got {row}, expected 7, a'b and today")
    except Exception as error:  # noqa: BLE001
        problems.append(f"a row without n, s and d was refused: {error}")
    films = os.path.join(SAMPLES, "paradox", "mtdemo")
    # Firebird's RECREATE TABLE refuses a table that a key refers to.
    keys = args.engine in KEY_COUNT
    script = export(args.cli, folder, ENGINES[args.engine].description, args.dialect_dir,
                    f"[SCHEMA]\nDRIVER=STANDARD\nPATH={films}\n", "films.sql",
                    () if keys else ("--no-foreign-keys",))
    with open(script, encoding="utf-8") as f:
        text = f.read()
    if "CHECK (" not in text:
        problems.append("the Paradox ranges gave no CHECK")
    for attempt in (1, 2):
        problems += [f"films load {attempt}: {p}" for p in load_as_user(args.engine, engine, script)]
    for sql in FILMS_OUTSIDE:
        if not refused(engine, mysql_quotes(args.engine, sql)):
            problems.append(f"taken, but outside the Paradox range: {sql}")
    if refused(engine, mysql_quotes(args.engine, FILMS_INSIDE)):
        problems.append(f"refused, but inside the Paradox range: {FILMS_INSIDE}")
    if keys:
        count = scalar(args.engine, engine, KEY_COUNT[args.engine])
        if count != 8:
            problems.append(f"mtdemo: {count} foreign keys arrived, 8 table lookups expected")
        # Date and Method of Payment are of the primary key.
        payment = "INSERT INTO PAYMENT (Date, \"Customer #\", \"Method of Payment\") VALUES ('2001-02-03', '{}', 'Cash')"
        if execute_with_keys(args.engine, engine, mysql_quotes(args.engine, payment.format("9999"))):
            problems.append("mtdemo: a payment of a customer that does not exist was accepted")
        if not execute_with_keys(args.engine, engine, mysql_quotes(args.engine, payment.format("1030"))):
            problems.append("mtdemo: a payment of customer 1030 was refused")


# Foreign keys counted in the loaded database.
KEY_COUNT = {
    "sqlite": "SELECT count(*) FROM sqlite_master m, pragma_foreign_key_list(m.name) k WHERE m.type = 'table'",
    "postgresql": "SELECT count(*) FROM information_schema.table_constraints WHERE constraint_type = 'FOREIGN KEY'",
    "mariadb": "SELECT COUNT(*) FROM information_schema.table_constraints "
               "WHERE constraint_schema = DATABASE() AND constraint_type = 'FOREIGN KEY'",
}


# Descriptions of tables and of columns, counted in the loaded database.
COMMENT_COUNT = {
    "postgresql": ("SELECT count(*) FROM pg_description d JOIN pg_class c ON c.oid = d.objoid "
                   "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = 'public' AND d.objsubid = 0",
                   "SELECT count(*) FROM pg_description d JOIN pg_class c ON c.oid = d.objoid "
                   "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = 'public' AND d.objsubid > 0"),
    "mariadb": ("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() "
                "AND table_comment <> ''",
                "SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = DATABASE() "
                "AND column_comment <> ''"),
}


def execute_with_keys(engine_name, engine, sql):
    """Runs one statement with the target's key checks on; returns whether it succeeded."""
    if engine_name == "sqlite":
        connection = sqlite3.connect(engine.database)
        try:
            connection.execute("PRAGMA foreign_keys = ON")
            connection.execute(sql)
            connection.commit()
            return True
        except sqlite3.Error:
            return False
        finally:
            connection.close()
    try:
        engine._query(sql)
        return True
    except EngineError:
        return False


def scalar(engine_name, engine, sql):
    out = engine._query(sql)
    return int(out[0][0]) if isinstance(out, list) else int(out.split()[0])


def check_keys(args, folder, engine):
    problems = []
    source = os.path.join(folder, "keys.db")
    connection = sqlite3.connect(source)
    connection.executescript("CREATE TABLE kp (id INTEGER PRIMARY KEY, n VARCHAR(10));"
                             "CREATE TABLE kc (id INTEGER PRIMARY KEY,"
                             " pid INTEGER REFERENCES kp (id) ON DELETE CASCADE);"
                             "INSERT INTO kp VALUES (1, 'one'), (2, 'two'); INSERT INTO kc VALUES (10, 1);")
    connection.close()
    description = ENGINES[args.engine].description
    script = export(args.cli, folder, description, args.dialect_dir, "[SCHEMA]\nDRIVER=SQLITE\nPATH=keys.db\n",
                    "keys.sql")
    engine.use_database("keys")
    for attempt in (1, 2):
        problems += [f"keys, load {attempt}: {p}" for p in load_as_user(args.engine, engine, script)]
    if execute_with_keys(args.engine, engine, "INSERT INTO kc (id, pid) VALUES (11, 3)"):
        problems.append("a child row without parent was accepted")
    if not execute_with_keys(args.engine, engine, "INSERT INTO kc (id, pid) VALUES (12, 2)"):
        problems.append("a child row with its parent was refused")
    if not execute_with_keys(args.engine, engine, "DELETE FROM kp WHERE id = 1") or scalar(
            args.engine, engine, "SELECT COUNT(*) FROM kc WHERE pid = 1") != 0:
        problems.append("deleting a parent did not delete its children (ON DELETE CASCADE)")
    if args.samples:
        nwind = os.path.join(args.samples, "access", "nwind.mdb")
        script = export(args.cli, folder, description, args.dialect_dir,
                        f"[SCHEMA]\nDRIVER=MSACCESS\nPATH={nwind}\n", "nwind.sql")
        engine.use_database("nwind")
        for attempt in (1, 2):
            problems += [f"nwind, load {attempt}: {p}" for p in load_as_user(args.engine, engine, script)]
        count = scalar(args.engine, engine, KEY_COUNT[args.engine])
        if count != 7:
            problems.append(f"nwind.mdb: {count} foreign keys arrived, 7 expected")
        quote = "`" if args.engine == "mariadb" else '"'
        details = f"{quote}Order Details{quote}"
        if execute_with_keys(args.engine, engine, f"INSERT INTO {details} (OrderID, ProductID, UnitPrice, Quantity, Discount) "
                                        "VALUES (999999, 1, 1, 1, 0)"):
            problems.append("nwind.mdb: an order line without its order was accepted")
        if args.engine in COMMENT_COUNT:
            tables, columns = (scalar(args.engine, engine, sql) for sql in COMMENT_COUNT[args.engine])
            if (tables, columns) != (9, 49):
                problems.append(f"nwind.mdb: {tables} table and {columns} field descriptions arrived, 9 and 49 "
                                "expected")
    return problems


def check(args, folder):
    source = os.path.join(folder, "source.db")
    create_source(source, TABLES)
    engine_class = ENGINES[args.engine]
    script = export(args.cli, folder, engine_class.description, args.dialect_dir)
    problems = []
    with engine_class(folder) as engine:
        engine.use_database("schema")
        for attempt in (1, 2):
            problems += [f"load {attempt}: {p}" for p in load_as_user(args.engine, engine, script)]
        arrived = {name.casefold(): name for name in engine.table_names()}
        renamed = RENAMED.get(args.engine, {})
        for table in TABLES:
            # A name cut to the target's length: the table whose cut name begins
            # like the source's and ends in its own digit or suffix.
            matches = [n for f, n in arrived.items() if f == table.name.casefold()]
            if not matches and table.name.startswith(LONG):
                # Cut to the target's length: the first keeps the cut name, the
                # second takes the suffix "_2".
                cut = [n for f, n in arrived.items() if f.startswith("lxxx")]
                second = table.name.endswith("2")
                matches = [n for n in cut if n.endswith("_2") == second] if len(cut) == 2 else []
            if not matches:
                problems.append(f"table {table.name[:40]!r} is missing; tables: {sorted(arrived.values())}")
                continue
            target = matches[0]
            names = engine.column_names(target)
            wanted = [dict(renamed.get(table.name, [])).get(c.name, c.name) for c in table.columns]
            if [n.casefold() for n in names] != [w.casefold() for w in wanted]:
                problems.append(f"table {table.name!r}: columns {names}, expected {wanted}")
                continue
            problems += compare_rows(table, read_source(source, table), engine.fetch(target, names, table.columns))
        out = engine._query(INDEX_COUNT[args.engine])
        count = int(out[0][0]) if isinstance(out, list) else int(out.split()[0])
        if count != EXPECTED_INDEXES[args.engine]:
            problems.append(f"{count} indexes arrived, {EXPECTED_INDEXES[args.engine]} expected")
        check_schema(args, folder, engine, problems)
        if args.engine in KEY_COUNT:
            problems += check_keys(args, folder, engine)
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--engine", choices=sorted(ENGINES), required=True)
    parser.add_argument("--cli", required=True, help="the tabscribe-cli program")
    parser.add_argument("--dialect-dir", help="folder of the *.SDF files (default: beside the program)")
    parser.add_argument("--samples", help="the shared samples folder (nwind.mdb's foreign keys); default: none")
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder (script, databases)")
    args = parser.parse_args()
    return run_check(f"schema_{args.engine}", f"tabscribe-schema-{args.engine}-", args.keep,
                     lambda folder: (check(args, folder), "every statement loaded twice, every table and index arrived"))


if __name__ == "__main__":
    sys.exit(main())
