#!/usr/bin/python3
"""Round trip through a real engine: builds the torture fixture as a SQLite
database, exports it with tabscribe-cli (structure, data and blobs) for the
engine's dialect, loads the script with the engine's own client and compares
every value that arrived with the source, at the precision the dialect's
formats carry. The hostile table names must create exactly the expected tables,
and the table named victim must keep its rows.

    roundtrip.py --engine sqlite|postgresql|mariadb|firebird [--part torture|crlf|long] --cli PATH
                 [--dialect-dir DIR] [--locale NAME] [--keep]
"""

import argparse
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from checkrun import run_check  # noqa: E402
from compare import compare_rows  # noqa: E402
from engines import ENGINES, EngineError  # noqa: E402
from fixture import PARTS, create_source, fixture_tables, read_source  # noqa: E402


def export_environment(folder, locale):
    """The CLI runs in the C locale, or in the given locale built into the
    temporary folder: its date, time and number forms must not reach the
    script."""
    if not locale:
        return dict(os.environ, LC_ALL="C.UTF-8")
    if not shutil.which("localedef") or not os.path.exists(f"/usr/share/i18n/locales/{locale}"):
        raise EngineError(f"Cannot build the locale {locale}: install the Debian package locales")
    locales = os.path.join(folder, "locales")
    os.makedirs(locales)
    result = subprocess.run(["localedef", "-i", locale, "-f", "UTF-8", os.path.join(locales, locale + ".UTF-8")],
                            capture_output=True)
    if result.returncode not in (0, 1):  # 1: built, with warnings
        raise EngineError(f"localedef {locale} failed:\n" + result.stderr.decode("utf-8", "replace"))
    return dict(os.environ, LOCPATH=locales, LC_ALL=locale + ".UTF-8")


def export(cli, folder, description, dialect_dir, locale):
    aliases = os.path.join(folder, "aliases.ini")
    with open(aliases, "w", encoding="utf-8") as f:
        f.write("[TORTURE]\nDRIVER=SQLITE\nPATH=source.db\n")
    script = os.path.join(folder, "script.sql")
    command = [cli, "--aliases", aliases, "--alias", "TORTURE", "--target", description,
               "--data", "--blob", "--tables", "-q", "-o", script]
    if dialect_dir:
        command += ["--dialect-dir", dialect_dir]
    result = subprocess.run(command, capture_output=True, env=export_environment(folder, locale))
    if result.returncode != 0:
        raise EngineError(f"tabscribe-cli failed (exit code {result.returncode}):\n"
                          + result.stderr.decode("utf-8", "replace"))
    return script


def check_tables(engine, tables):
    """Exactly the fixture's tables exist; returns their names in the target."""
    problems = []
    arrived = engine.table_names()
    by_folded = {}
    for name in arrived:
        by_folded.setdefault(name.casefold(), []).append(name)
    expected = sorted(t.name.casefold() for t in tables)
    if sorted(by_folded) != expected or len(arrived) != len(expected):
        problems.append(f"tables expected: {expected}\n       tables found:    {sorted(arrived)}")
    return problems, {folded: names[0] for folded, names in by_folded.items()}


def check_table(engine, source, table, target_name):
    names = engine.column_names(target_name)
    if len(names) != len(table.columns):
        return [f"table {table.name!r}: {len(table.columns)} columns sent, {len(names)} arrived: {names}"]
    return compare_rows(table, read_source(source, table), engine.fetch(target_name, names, table.columns))


def round_trip(args, folder):
    tables = fixture_tables(args.engine, args.part)
    source = os.path.join(folder, "source.db")
    create_source(source, tables)
    engine_class = ENGINES[args.engine]
    script = export(args.cli, folder, engine_class.description, args.dialect_dir, args.locale)
    problems = []
    with engine_class(folder) as engine:
        engine.load(script)
        found, target_names = check_tables(engine, tables)
        problems += found
        for table in tables:
            target_name = target_names.get(table.name.casefold())
            if target_name is None:
                problems.append(f"table {table.name!r} is missing")
                continue
            problems += check_table(engine, source, table, target_name)
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--engine", choices=sorted(ENGINES), required=True)
    parser.add_argument("--part", choices=sorted(PARTS), default="torture",
                        help="torture: every type, value and name; crlf: CR LF pairs inside values; "
                             "long: values longer than one literal")
    parser.add_argument("--cli", required=True, help="the tabscribe-cli program")
    parser.add_argument("--dialect-dir", help="folder of the *.SDF files (default: beside the program)")
    parser.add_argument("--locale", help="run tabscribe-cli in this locale (e.g. fi_FI, built with localedef) "
                                         "instead of C.UTF-8")
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder (script, databases)")
    args = parser.parse_args()
    return run_check(args.engine, f"tabscribe-{args.engine}-", args.keep,
                     lambda folder: (round_trip(args, folder), "every table and value arrived"))


if __name__ == "__main__":
    sys.exit(main())
