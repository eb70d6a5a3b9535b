#!/usr/bin/python3
"""Values that the drivers hand over in forms of their own, read through
ODBC from a throwaway PostgreSQL or MariaDB server, written for the same
engine and loaded into a second database there: each must arrive as it was,
or be named in the report; and the mistakes of an alias are told.

PostgreSQL: BC and infinite dates and timestamps, money beyond 15 digits,
texts whose length the source does not bound (json of 300 characters, a
long interval, arrays, enums, inet), NaN, the infinities and the largest
double, a partial, an expression and a mixed-order index; an unbounded
numeric is declared so and its values of any length arrive whole, but its
NaN, which the script cannot give, fails alone under --on-error=null (its
record and the records after it arrive), and is not fetched at all when
--ignore names it; SCHEMA= of the wrong case, a TABLES= that matches
nothing and a missing password fail with a message that says so.
MariaDB: unsigned integers up to their largest values, TIME outside a day.
Both: a foreign key of two fields with its ON DELETE and ON UPDATE rules
(SQLForeignKeys) arrives with its fields, parent and rules.

    odbc_values.py --source postgresql|mariadb --cli PATH [--keep]
"""

import argparse
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "engines"))
sys.path.insert(0, HERE)

from checkrun import run_check  # noqa: E402
from engines import ENGINES, EngineError  # noqa: E402
from odbc_roundtrip import subfolder, write_odbc_files  # noqa: E402

POSTGRES_SOURCE = r"""
CREATE TYPE mood AS ENUM ('happy', 'sad');
CREATE TABLE dates (id int PRIMARY KEY, d date, ts timestamp);
INSERT INTO dates VALUES (1, '4713-01-01 BC', '0044-03-15 12:00:00 BC'), (2, 'infinity', 'infinity'),
  (3, '-infinity', '-infinity'), (4, '2024-02-29', '2024-02-29 13:14:15');
CREATE TABLE cash (id int PRIMARY KEY, m money);
INSERT INTO cash VALUES (1, '92233720368547758.07'), (2, '-92233720368547758.08'), (3, '1234567890123.45');
CREATE TABLE loose (id int PRIMARY KEY, iv interval, j json, arr int[], e mood, ip inet, v varchar);
INSERT INTO loose VALUES (1, '178000000 years 11 mons 29 days 23:59:59.999999',
  ('[' || repeat('1234567890,', 27) || '1]')::json, (SELECT array_agg(g) FROM generate_series(1000000, 1000060) g),
  'happy', '192.168.100.128/25', repeat('v', 600));
CREATE TABLE floats (id int PRIMARY KEY, f double precision);
INSERT INTO floats VALUES (1, 'NaN'), (2, 'Infinity'), (3, '-Infinity'), (4, 1.7976931348623157e308),
  (5, -1.7976931348623157e308), (6, 0.1);
CREATE TABLE wide (id int PRIMARY KEY, n numeric, name varchar(10));
INSERT INTO wide VALUES (1, 1.5, 'first'), (2, 'NaN', 'second'),
  (3, 123456789012345678901234567890.123456789012345, 'third'), (4, -0.000000000000000000001, 'fourth'),
  (5, 2.5, 'fifth');
CREATE TABLE idx (id int PRIMARY KEY, code int, active boolean, d date, a int, name varchar(10));
CREATE UNIQUE INDEX idx_code_active ON idx (code) WHERE active;
CREATE INDEX idx_lower ON idx (lower(name));
CREATE INDEX idx_d_a ON idx (d DESC, a);
CREATE INDEX idx_a_d ON idx (a DESC, d DESC);
INSERT INTO idx VALUES (1, 7, true, '2020-01-01', 1, 'x'), (2, 7, false, '2020-01-02', 2, 'y'),
  (3, 7, false, '2020-01-03', 3, 'z');
CREATE TABLE kp (a int, b varchar(5), PRIMARY KEY (a, b));
CREATE TABLE kc (id int PRIMARY KEY, x int, y varchar(5),
  FOREIGN KEY (x, y) REFERENCES kp (a, b) ON DELETE CASCADE ON UPDATE SET NULL);
INSERT INTO kp VALUES (1, 'one'); INSERT INTO kc VALUES (1, 1, 'one'), (2, NULL, NULL);
"""

# Each query's text on the target must equal its text on the source.
POSTGRES_CHECKS = [
    "SELECT id, d::text, ts::text FROM dates ORDER BY id",
    "SELECT id, m::numeric::text FROM cash ORDER BY id",
    "SELECT id, iv::text, j::text, arr::text, e::text, ip::text, v FROM loose ORDER BY id",
    "SELECT id, f::text FROM floats ORDER BY id",
    "SELECT id, name FROM wide ORDER BY id",
    "SELECT id, code, active, d, a, name FROM idx ORDER BY id",
    "SELECT conrelid::regclass::text, conkey::text, confrelid::regclass::text, confkey::text, confupdtype, "
    "confdeltype FROM pg_constraint WHERE contype = 'f' ORDER BY 1",
]

MARIADB_SOURCE = r"""
CREATE TABLE uns (id INT PRIMARY KEY, ub BIGINT UNSIGNED, us SMALLINT UNSIGNED, ut TINYINT UNSIGNED,
  ui INT UNSIGNED, um MEDIUMINT UNSIGNED);
INSERT INTO uns VALUES (1, 18446744073709551615, 65535, 255, 4294967295, 16777215), (2, 0, 0, 0, 0, 0),
  (3, 9223372036854775808, 32768, 128, 2147483648, 8388608);
CREATE TABLE times (id INT PRIMARY KEY, t TIME, name VARCHAR(10));
INSERT INTO times VALUES (1, '-838:59:59', 'a'), (2, '25:00:00', 'b'), (3, '838:59:59', 'c'), (4, '08:30:00', 'd');
CREATE TABLE kp (a INT, b VARCHAR(5), PRIMARY KEY (a, b));
CREATE TABLE kc (id INT PRIMARY KEY, x INT, y VARCHAR(5),
  FOREIGN KEY (x, y) REFERENCES kp (a, b) ON DELETE CASCADE ON UPDATE SET NULL);
INSERT INTO kp VALUES (1, 'one'); INSERT INTO kc VALUES (1, 1, 'one'), (2, NULL, NULL);
"""

MARIADB_CHECKS = [
    "SELECT id, CAST(ub AS CHAR), us, ut, ui, um FROM uns ORDER BY id",
    "SELECT id, CAST(t AS CHAR), name FROM times ORDER BY id",
    "SELECT k.TABLE_NAME, k.COLUMN_NAME, k.ORDINAL_POSITION, k.REFERENCED_TABLE_NAME, k.REFERENCED_COLUMN_NAME, "
    "r.UPDATE_RULE, r.DELETE_RULE FROM information_schema.KEY_COLUMN_USAGE k "
    "JOIN information_schema.REFERENTIAL_CONSTRAINTS r ON r.CONSTRAINT_SCHEMA = k.TABLE_SCHEMA "
    "AND r.CONSTRAINT_NAME = k.CONSTRAINT_NAME WHERE k.TABLE_SCHEMA = DATABASE() ORDER BY 1, 3",
]


def query(engine, sql):
    return engine._query(sql)


def run_cli(cli, env, folder, alias_lines, extra, name):
    aliases = os.path.join(folder, name + ".ini")
    with open(aliases, "w") as f:
        f.write("[SOURCE]\nDRIVER=ODBC\nDSN=source\n" + alias_lines)
    script = os.path.join(folder, name + ".sql")
    report = os.path.join(folder, name + ".json")
    command = [cli, "--aliases", aliases, "--alias", "SOURCE", "--data", "--tables", "--blob", "-o", script,
               "--report", report] + extra
    result = subprocess.run(command, capture_output=True, env=env, stdin=subprocess.DEVNULL)
    message = result.stderr.decode("utf-8", "replace")
    if not os.path.exists(report):
        raise EngineError(f"tabscribe-cli wrote no report (exit code {result.returncode}): {message}")
    with open(report, encoding="utf-8") as f:
        data = json.load(f)
    return result, script, data, message


def passed_over(report):
    """(table, record, field) of every value the run passed over."""
    found = []

    def walk(node):
        if isinstance(node, dict):
            if "record" in node and "field" in node:
                found.append((node.get("table"), node.get("record"), node.get("field")))
            for value in node.values():
                walk(value)
        elif isinstance(node, list):
            for value in node:
                walk(value)
    walk(report)
    return found


def check_postgres(args, folder, engine, env):
    problems = []
    target = ENGINES["postgresql"].description
    result, script, report, message = run_cli(args.cli, env, folder, "", ["--target", target, "--on-error", "null"],
                                              "all")
    # The numeric NaN has no literal: that value alone fails; its record and
    # the next ones arrive.
    over = passed_over(report)
    if result.returncode != 3 or over != [("wide", 2, "n")]:
        problems.append(f"expected exit 3 and one passed-over value wide/2/n, got {result.returncode} {over}: {message}")
    with open(script, encoding="utf-8") as f:
        text = f.read()
    for index, reason in (("idx_code_active", "a partial index (WHERE active)"),
                          ("idx_lower", "an index on an expression (lower(name"),
                          ("idx_d_a", "ascending and descending order")):
        if not any(index in line and "left out" in line and reason in line for line in text.splitlines()):
            problems.append(f"the script does not leave out {index} with the reason '{reason}'")
        if f"INDEX idx_{index}" in text:
            problems.append(f"the script creates {index}, which it cannot give")
    if "CREATE INDEX idx_idx_a_d ON idx (a DESC, d DESC)" not in text.replace('"', ""):
        problems.append("the descending index idx_a_d is not written")
    source_db = engine.database
    engine.use_database("copy")
    failures = engine.load_all(script)
    if failures:
        problems.append(f"the script did not load: {failures[:5]}")
    for sql in POSTGRES_CHECKS:
        engine.database = source_db
        expected = query(engine, sql)
        engine.database = "copy"
        arrived = query(engine, sql)
        if sql.startswith("SELECT id, name FROM wide"):
            continue
        if arrived != expected:
            problems.append(f"{sql}:\n  source  {expected!r}\n  arrived {arrived!r}")
    arrived = query(engine, "SELECT id, n::text, name FROM wide ORDER BY id")
    if arrived != ("1\t1.5\tfirst\n2\t\tsecond\n3\t123456789012345678901234567890.123456789012345\tthird\n"
                   "4\t-0.000000000000000000001\tfourth\n5\t2.5\tfifth\n"):
        problems.append(f"table wide arrived as {arrived!r}")
    declared = query(engine, "SELECT data_type, numeric_precision IS NULL FROM information_schema.columns "
                             "WHERE table_name = 'wide' AND column_name = 'n'").strip()
    if declared != "numeric\tt":
        problems.append(f"wide.n is declared {declared!r}, not numeric without a precision")
    for column in ("iv", "j", "arr", "e", "ip", "v"):
        declared = query(engine, f"SELECT data_type FROM information_schema.columns WHERE table_name = 'loose' "
                                 f"AND column_name = '{column}'").strip()
        if declared != "text":
            problems.append(f"loose.{column} is declared {declared}, not text")
    engine.database = source_db

    # A column named in the ignore list is not fetched: the numeric that
    # fails when read fails no more.
    ignore = os.path.join(folder, "ignore.txt")
    with open(ignore, "w") as f:
        f.write("wide.n\nfloats.f\n")
    result, _, report, message = run_cli(args.cli, env, folder, "", ["--target", "SQLite", "--ignore", ignore,
                                                                     "--on-error", "null"], "ignored")
    if result.returncode != 0 or passed_over(report):
        problems.append(f"with wide.n ignored: exit {result.returncode}, passed over {passed_over(report)}: {message}")

    for name, lines, needle in (
            ("schema", "SCHEMA=Public\n", "no schema 'Public' (SCHEMA=); its schemas: public"),
            ("pattern", "TABLES=nothing%\n", "TABLES=nothing% matches no table"),
            ("password", "USER=reader\nPASSWORD_ENV=TABSCRIBE_NO_SUCH_VARIABLE\n",
             "no password: the environment variable TABSCRIBE_NO_SUCH_VARIABLE named by PASSWORD_ENV= is not set")):
        result, _, report, message = run_cli(args.cli, env, folder, lines, ["--target", target], name)
        if result.returncode != 1 or needle not in message or "cancelled" in message:
            problems.append(f"alias with {lines.strip()}: exit {result.returncode}, message {message!r}")
    return problems


def check_mariadb(args, folder, engine, env):
    problems = []
    target = ENGINES["mariadb"].description
    result, script, report, message = run_cli(args.cli, env, folder, "", ["--target", target], "all")
    if result.returncode != 0:
        return [f"tabscribe-cli failed ({result.returncode}): {message}"]
    source_db = engine.database
    engine.use_database("copy")
    failures = engine.load_all(script)
    if failures:
        problems.append(f"the script did not load: {failures[:5]}")
    for sql in MARIADB_CHECKS:
        engine.database = source_db
        expected = query(engine, sql)
        engine.database = "copy"
        arrived = query(engine, sql)
        if arrived != expected:
            problems.append(f"{sql}:\n  source  {expected!r}\n  arrived {arrived!r}")
    return problems


def check(args, folder):
    with ENGINES[args.source](subfolder(folder, "source")) as engine:
        path = os.path.join(folder, "source.sql")
        with open(path, "w", encoding="utf-8") as f:
            f.write(POSTGRES_SOURCE if args.source == "postgresql" else MARIADB_SOURCE)
        engine.load(path)
        env = write_odbc_files(subfolder(folder, "odbc"), args.source, engine)
        if args.source == "postgresql":
            with open(os.path.join(folder, "odbc", "odbc.ini"), "a") as f:
                f.write("Username=postgres\n")
            return check_postgres(args, folder, engine, env)
        with open(os.path.join(folder, "odbc", "odbc.ini"), "a") as f:
            f.write("User=root\n")
        return check_mariadb(args, folder, engine, env)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--source", choices=["postgresql", "mariadb"], required=True)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--keep", action="store_true")
    args = parser.parse_args()
    return run_check(f"odbc values from {args.source}", f"tabscribe-odbc-values-{args.source}-", args.keep,
                     lambda folder: (check(args, folder), "every value arrived or was named"), mode=0o755)


if __name__ == "__main__":
    sys.exit(main())
