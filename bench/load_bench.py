#!/usr/bin/python3
"""How fast our scripts load, against the engines' own dumps of the same rows.

    load_bench.py --cli TABSCRIBE_CLI [-n ROWS] [-r RUNS] [--only sqlite|postgresql|mariadb|firebird]

A SQLite database of ROWS rows (default 100,000) in the benchmark's table
shape (integer key, a name with quotes, a remark, a float, a boolean, a date,
a timestamp, a memo in a third of the rows) is exported with tabscribe-cli's
default options (--data --blob --drop) for each target, and each script is
loaded as a user loads it, into a new database each time:

  SQLite      sqlite3 new.db < script              against sqlite3 SRC .dump
  PostgreSQL  psql -f script                       against pg_dump of the rows loaded from our script
  MariaDB     mariadb db < script                  against mariadb-dump of the rows loaded from our script
  Firebird    isql-fb -i script (our one-row form) alone: the baseline is itself

PostgreSQL and MariaDB are throwaway servers (tests/engines/engines.py) in a
temporary folder; PostgreSQL runs with fsync off there, which both scripts
share. The figures are medians of RUNS loads, ours and the peer's taking
turns; the ratio is ours over the peer's.
"""
import argparse
import os
import random
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "engines"))
import engines  # noqa: E402

WORDS = ["alpha", "O'Brien", "delta", "quote\"d", "echo", "fox", "golf", "hotel", "india", "juliet"]


def build_source(path, rows):
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE records (id INTEGER PRIMARY KEY, name VARCHAR(40), remark VARCHAR(60), "
               "amount DOUBLE, active BOOLEAN, born DATE, changed TIMESTAMP, notes TEXT)")
    rnd = random.Random(20240601)

    def words(n):
        return " ".join(rnd.choice(WORDS) for _ in range(n))

    def row(key):
        return (key, f"{rnd.choice(WORDS)} #{key}", words(2 + rnd.randrange(4)),
                (rnd.randrange(10_000_000) - 2_000_000) / 100.0, rnd.randrange(2),
                f"{1950 + rnd.randrange(70):04d}-{1 + rnd.randrange(12):02d}-{1 + rnd.randrange(28):02d}",
                f"{2000 + rnd.randrange(25):04d}-{1 + rnd.randrange(12):02d}-{1 + rnd.randrange(28):02d} "
                f"{rnd.randrange(24):02d}:{rnd.randrange(60):02d}:{rnd.randrange(60):02d}",
                f"Note for row {key}: {words(12 + rnd.randrange(20))}" if key % 3 == 0 else None)

    db.executemany("INSERT INTO records VALUES (?, ?, ?, ?, ?, ?, ?, ?)", (row(k) for k in range(1, rows + 1)))
    db.commit()
    db.close()


def export(cli, folder, aliases, target, name):
    script = os.path.join(folder, name)
    subprocess.run([cli, "--aliases", aliases, "--alias", "BENCH", "--target", target, "--data", "--blob",
                    "--drop", "-q", "-o", script], check=True)
    return script


def timed(action):
    started = time.monotonic()
    action()
    return time.monotonic() - started


def alternate(runs, ours, peer):
    """Medians of runs turns of ours and the peer's load (each given the turn's number)."""
    mine, theirs = [], []
    for turn in range(runs):
        mine.append(timed(lambda: ours(turn)))
        if peer:
            theirs.append(timed(lambda: peer(turn)))
    return statistics.median(mine), (statistics.median(theirs) if theirs else None)


def report(target, ours, peer, peer_name, goal):
    if peer is None:
        print(f"{target:<11} ours {ours:7.2f} s  ({peer_name})")
        return
    ratio = ours / peer
    verdict = "" if goal is None else (" within" if ratio <= goal else " OVER") + f" the goal of {goal:.1f}x"
    print(f"{target:<11} ours {ours:7.2f} s  {peer_name} {peer:7.2f} s  ratio {ratio:5.2f}x{verdict}")


def bench_sqlite(folder, source, script, runs):
    engine = engines.SqliteEngine(folder)
    with engine:
        dump = os.path.join(folder, "sqlite-dump.sql")
        with open(dump, "wb") as out:
            subprocess.run([engine.program, source, ".dump"], stdout=out, check=True)

        def load(script_path, prefix):
            def action(turn):
                engine.use_database(f"{prefix}{turn}")
                engine.load(script_path)
            return action
        ours, peer = alternate(runs, load(script, "ours"), load(dump, "peer"))
    report("SQLite", ours, peer, "sqlite3 .dump", 1.5)


def bench_postgresql(folder, script, runs):
    with engines.PostgresEngine(folder) as engine:
        engine.use_database("source")
        engine.load(script)
        dump = os.path.join(folder, "pg-dump.sql")
        with open(dump, "wb") as out:
            subprocess.run([os.path.join(engine.bin, "pg_dump"), "-h", engine.server_dir, "-U", "postgres",
                            "source"], stdout=out, check=True)

        def load(script_path, prefix):
            def action(turn):
                engine.use_database(f"{prefix}{turn}")
                engine.load(script_path)
            return action
        ours, peer = alternate(runs, load(script, "ours"), load(dump, "peer"))
    report("PostgreSQL", ours, peer, "pg_dump", 2.0)


def bench_mariadb(folder, script, runs):
    with engines.MariadbEngine(folder) as engine:
        def mariadb_load(script_path):
            # As a user loads it: no client flags (the script sets its character set).
            with open(script_path, "rb") as source:
                subprocess.run([engine.client, "-S", engine.socket, "-u", "root", engine.database], stdin=source,
                               check=True)
        engine.use_database("source")
        mariadb_load(script)
        dump = os.path.join(folder, "mariadb-dump.sql")
        with open(dump, "wb") as out:
            subprocess.run([engines.require_program("mariadb-dump", "mariadb-client"), "-S", engine.socket, "-u",
                            "root", "source"], stdout=out, check=True)

        def load(script_path, prefix):
            def action(turn):
                engine.use_database(f"{prefix}{turn}")
                mariadb_load(script_path)
            return action
        ours, peer = alternate(runs, load(script, "ours"), load(dump, "peer"))
    report("MariaDB", ours, peer, "mariadb-dump", 1.5)


def bench_firebird(folder, script, runs):
    with engines.FirebirdEngine(folder) as engine:
        def action(turn):
            engine.use_database(f"ours{turn}")
            engine.load(script)
        ours, _ = alternate(runs, action, None)
    report("Firebird", ours, None, "one INSERT per record, the baseline itself", None)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cli", required=True)
    parser.add_argument("-n", "--rows", type=int, default=100_000)
    parser.add_argument("-r", "--runs", type=int, default=3)
    parser.add_argument("--only", choices=["sqlite", "postgresql", "mariadb", "firebird"])
    options = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="load-bench-") as folder:
        source = os.path.join(folder, "bench.db")
        build_source(source, options.rows)
        aliases = os.path.join(folder, "aliases.ini")
        with open(aliases, "w") as out:
            out.write(f"[BENCH]\nDRIVER=SQLITE\nPATH={source}\n")
        print(f"Loading {options.rows} rows, default options, medians of {options.runs} loads:")
        targets = {"sqlite": "SQLite", "postgresql": "PostgreSQL", "mariadb": "MySQL / MariaDB",
                   "firebird": "Firebird"}
        for key, target in targets.items():
            if options.only and options.only != key:
                continue
            script = export(options.cli, folder, aliases, target, key + ".sql")
            if key == "sqlite":
                bench_sqlite(folder, source, script, options.runs)
            elif key == "postgresql":
                bench_postgresql(folder, script, options.runs)
            elif key == "mariadb":
                bench_mariadb(folder, script, options.runs)
            else:
                bench_firebird(folder, script, options.runs)
            sys.stdout.flush()


if __name__ == "__main__":
    main()
