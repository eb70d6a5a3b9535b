#!/usr/bin/python3
"""Round trip through ODBC: a throwaway source (a SQLite file, or a private
PostgreSQL or MariaDB server) gets the torture table; tabscribe-cli reads it
through unixODBC and a real ODBC driver (libsqlite3odbc, psqlODBC, MariaDB
Connector/ODBC) with private odbcinst.ini and odbc.ini, writes the script for
one target dialect, and the script is loaded into the real target engine and
compared value by value with the source. The password of the source's user
travels in an environment variable only and must appear in none of the
script, the program's messages, a saved definition file or any process's
command line.

    odbc_roundtrip.py --source sqlite|postgresql|mariadb --target sqlite|postgresql|mariadb --cli PATH [--keep]
"""

import argparse
import decimal
import os
import secrets
import subprocess
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "engines"))
sys.path.insert(0, HERE)

from checkrun import run_check  # noqa: E402
from compare import compare_rows  # noqa: E402
from engines import ENGINES, EngineError  # noqa: E402
from odbc_fixture import script, table_for  # noqa: E402

ODBC_LIB = "/usr/lib/x86_64-linux-gnu/odbc"
DRIVERS = {
    "sqlite": ("libsqlite3odbc.so", "libsqliteodbc"),
    "postgresql": ("psqlodbcw.so", "odbc-postgresql"),
    "mariadb": ("libmaodbc.so", "odbc-mariadb"),
}
# A fresh password per run, so that tests running side by side cannot see each other's.
PASSWORD = "Pw-" + secrets.token_hex(8) + "!"
PASSWORD_VARIABLE = "TABSCRIBE_ODBC_TEST_PASSWORD"


def subfolder(folder, name):
    path = os.path.join(folder, name)
    os.makedirs(path)
    os.chmod(path, 0o755)
    return path


def write_odbc_files(folder, source, engine):
    library, package = DRIVERS[source]
    driver = os.path.join(ODBC_LIB, library)
    if not os.path.exists(driver):
        raise EngineError(f"The ODBC driver {driver} is missing; install the Debian package {package}")
    with open(os.path.join(folder, "odbcinst.ini"), "w") as f:
        f.write(f"[TestDriver]\nDriver={driver}\n")
    dsn = {"sqlite": lambda: f"Database={engine.database}\n",
           # psqlODBC: booleans as SQL_BIT, bytea as long binary, rows through a cursor in blocks.
           "postgresql": lambda: (f"Servername={engine.server_dir}\nDatabase=roundtrip\nBoolsAsChar=0\n"
                                  "ByteaAsLongVarBinary=1\nUseDeclareFetch=1\nFetch=1000\n"),
           "mariadb": lambda: f"Socket={engine.socket}\nDatabase=roundtrip\n"}[source]()
    with open(os.path.join(folder, "odbc.ini"), "w") as f:
        f.write("[source]\nDriver=TestDriver\n" + dsn)
    return dict(os.environ, ODBCSYSINI=folder, ODBCINI=os.path.join(folder, "odbc.ini"), LC_ALL="C.UTF-8")


def create_reader(source, engine, folder):
    """A user who may only read, with a password (MariaDB checks it; the
    PostgreSQL test server trusts its socket, so there it only travels).
    The statements go through a file, never a command line."""
    statements = {
        "mariadb": f"CREATE USER 'reader'@'localhost' IDENTIFIED BY '{PASSWORD}';\n"
                   "GRANT SELECT ON roundtrip.* TO 'reader'@'localhost';\n",
        "postgresql": f"CREATE ROLE reader LOGIN PASSWORD '{PASSWORD}';\n"
                      "GRANT SELECT ON ALL TABLES IN SCHEMA public TO reader;\n",
    }.get(source)
    if not statements:
        return
    path = os.path.join(folder, "reader.sql")
    with open(path, "w") as f:
        f.write(statements)
    with open(path, "rb") as f:
        if source == "mariadb":
            engine._client([], stdin=f)
        else:
            engine._psql(["-d", "roundtrip"], stdin=f)
    os.remove(path)


class CommandLineWatch:
    """Reads every process's command line while the export runs."""

    def __init__(self):
        self.found = []
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.watch, daemon=True)

    def watch(self):
        while not self.stop.is_set():
            for pid in os.listdir("/proc"):
                if not pid.isdigit():
                    continue
                try:
                    with open(f"/proc/{pid}/cmdline", "rb") as f:
                        if PASSWORD.encode() in f.read():
                            self.found.append(pid)
                except OSError:
                    pass
            self.stop.wait(0.01)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stop.set()
        self.thread.join()
        return False


def export(cli, folder, env, description, source):
    aliases = os.path.join(folder, "aliases.ini")
    with open(aliases, "w") as f:
        f.write("[SOURCE]\nDRIVER=ODBC\nDSN=source\n")
        if source != "sqlite":
            f.write(f"USER=reader\nPASSWORD_ENV={PASSWORD_VARIABLE}\n")
    script_file = os.path.join(folder, "script.sql")
    definition = os.path.join(folder, "saved.tsd")
    command = [cli, "--aliases", aliases, "--alias", "SOURCE", "--target", description, "--data", "--blob",
               "--tables", "-o", script_file, "--save-definition", definition]
    with CommandLineWatch() as watch:
        result = subprocess.run(command, capture_output=True, env=dict(env, **{PASSWORD_VARIABLE: PASSWORD}),
                                stdin=subprocess.DEVNULL)
    problems = []
    if result.returncode != 0:
        raise EngineError(f"tabscribe-cli failed (exit code {result.returncode}):\n"
                          + result.stderr.decode("utf-8", "replace"))
    for what, path in (("the script", script_file), ("the saved definition file", definition),
                       ("the alias file", aliases)):
        with open(path, "rb") as f:
            if PASSWORD.encode() in f.read():
                problems.append(f"the password appears in {what}")
    if PASSWORD.encode() in result.stdout + result.stderr:
        problems.append("the password appears in the program's output")
    if watch.found:
        problems.append(f"the password appears in the command line of process(es) {watch.found}")
    return script_file, problems


def wrong_password_message(cli, folder, env):
    """A refused login names SQLSTATE and the alias, never the password given."""
    aliases = os.path.join(folder, "wrong.ini")
    with open(aliases, "w") as f:
        f.write(f"[WRONG]\nDRIVER=ODBC\nDSN=source\nUSER=reader\nPASSWORD_ENV={PASSWORD_VARIABLE}\n")
    wrong = PASSWORD + "-wrong"
    result = subprocess.run([cli, "--aliases", aliases, "--alias", "WRONG", "-q", "-o", os.devnull],
                            capture_output=True, env=dict(env, **{PASSWORD_VARIABLE: wrong}),
                            stdin=subprocess.DEVNULL)
    message = result.stderr.decode("utf-8", "replace")
    problems = []
    if result.returncode == 0:
        problems.append("a wrong password was accepted")
    if "SQLSTATE" not in message or "WRONG" not in message:
        problems.append(f"the refused login does not name the alias and SQLSTATE: {message!r}")
    if PASSWORD in message:
        problems.append(f"the refused login shows the password: {message!r}")
    return problems


# The statements the source's indexes must give, in the form the target's
# dialect writes them: SQLite and PostgreSQL name an index after its table
# too (indexes share one namespace with tables there), and a descending
# index has DESC after each column. The SQLite ODBC driver does not report
# the direction of an index's columns.
def expected_indexes(source, target):
    prefix = "torture_" if target in ("sqlite", "postgresql") else ""
    big = "big" if source == "sqlite" else "big DESC"
    return [f"CREATE INDEX {prefix}by_name_born ON torture (name, born)",
            f"CREATE INDEX {prefix}by_big_desc ON torture ({big})"]


def checked_for_loading(script_file, source, target):
    """Checks the index statements; the script is loaded as it stands."""
    with open(script_file, "rb") as f:
        text = f.read().decode("utf-8")
    problems = []
    normalised = text.replace('"', "").replace("`", "")
    for statement in expected_indexes(source, target):
        if statement not in normalised:
            problems.append(f"the script lacks the index statement {statement!r}")
    return script_file, problems


def round_trip(args, folder):
    table = table_for(args.source)
    problems = []
    with ENGINES[args.source](subfolder(folder, "source")) as source:
        with open(os.path.join(folder, "source.sql"), "w", encoding="utf-8") as f:
            f.write(script(args.source))
        source.load(os.path.join(folder, "source.sql"))
        create_reader(args.source, source, folder)
        env = write_odbc_files(subfolder(folder, "odbc"), args.source, source)
        names = [c.name for c in table.columns]
        expected = source.fetch("torture", names, table.columns)
        if len(expected) != len(table.rows):
            problems.append(f"the source holds {len(expected)} rows, not {len(table.rows)}")
        target_class = ENGINES[args.target]
        script_file, found = export(args.cli, folder, env, target_class.description, args.source)
        problems += found
        script_file, found = checked_for_loading(script_file, args.source, args.target)
        problems += found
        if args.source == "mariadb":
            problems += wrong_password_message(args.cli, folder, env)
        if args.target == "sqlite":
            # SQLite keeps NUMERIC values beyond 15 digits as doubles.
            for column in table.columns:
                if column.kind == "bcd" and "30" in column.declared:
                    column.kind = "float"
        with target_class(subfolder(folder, "target")) as target:
            target.load(script_file)
            arrived = target.table_names()
            if arrived != ["torture"]:
                return problems + [f"tables arrived: {arrived}"]
            target_names = target.column_names("torture")
            if [n.casefold() for n in target_names] != [n.casefold() for n in names]:
                return problems + [f"columns arrived: {target_names}"]
            problems += compare_rows(table, expected, target.fetch("torture", target_names, table.columns))
    return problems


def main():
    decimal.getcontext().prec = 80  # the 30-digit decimals compare exactly
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--source", choices=sorted(DRIVERS), required=True)
    parser.add_argument("--target", choices=sorted(ENGINES), required=True)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--keep", action="store_true")
    args = parser.parse_args()
    return run_check(f"{args.source} -> {args.target}", f"tabscribe-odbc-{args.source}-", args.keep,
                     lambda folder: (round_trip(args, folder), "every value arrived; the password stayed secret"),
                     mode=0o755)


if __name__ == "__main__":
    sys.exit(main())
