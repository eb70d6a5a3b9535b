#!/usr/bin/env python3
"""The Windows tabscribe-cli.exe's console under Wine:
- ctrl-c: Ctrl-C (SIGINT, which Wine hands the program as CTRL_C_EVENT)
  stops a long export; the program exits 130, says so, and keeps what it
  wrote as NAME.sql.partial;
- password: the login prompt of an ODBC alias with LOGIN=PROMPT asks on the
  console, takes the line typed without echoing it, asks again when the
  login fails, and ends the run when the input ends (Ctrl-Z).

    console_under_wine.py --windows-cli EXE --dialects DIR --part ctrl-c|password [--wine wine]
"""
import argparse
import os
import pty
import re
import select
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

ESCAPES = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]")


def wine_env():
    return dict(os.environ, WINEDEBUG="-all", LC_ALL="C.UTF-8", TABSCRIBE_ALIASES="")


def size_of(path):
    try:
        return os.path.getsize(path)
    except OSError:  # renamed or removed meanwhile
        return 0


def ctrl_c(args, work):
    database = os.path.join(work, "big.db")
    with sqlite3.connect(database) as db:
        db.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, a TEXT, b REAL)")
        db.executemany("INSERT INTO t VALUES (?, ?, ?)",
                       ((i, f"text value {i}", i * 0.5) for i in range(3_000_000)))
    aliases = os.path.join(work, "aliases.ini")
    with open(aliases, "w") as f:
        f.write(f"[BIG]\nDRIVER=SQLITE\nPATH={database}\n")
    script = os.path.join(work, "big.sql")
    process = subprocess.Popen([args.wine, args.windows_cli, "--dialect-dir", args.dialects, "--aliases", aliases,
                                "--alias", "BIG", "--target", "SQLite", "--data", "--blob", "-o", script],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=wine_env())
    # Ctrl-C once the script is being written: its temporary file grows.
    deadline = time.time() + 120
    while time.time() < deadline and process.poll() is None:
        if any(name.startswith(".big.sql.tmp") and size_of(os.path.join(work, name)) > 0
               for name in os.listdir(work)):
            break
        time.sleep(0.02)
    if process.poll() is not None:
        print("the export ended before Ctrl-C:", process.stderr.read().decode(errors="replace"))
        return 1
    process.send_signal(signal.SIGINT)
    _, stderr = process.communicate(timeout=120)
    stderr = stderr.decode(errors="replace")
    failures = []
    if process.returncode != 130:
        failures.append(f"exit status {process.returncode}, expected 130")
    if "cancelled; the statements written before Ctrl-C are kept" not in stderr:
        failures.append("no word of the cancel")
    if os.path.exists(script) or not os.path.exists(script + ".partial"):
        failures.append("expected the partial script only")
    else:
        with open(script + ".partial", "rb") as f:
            partial = f.read()
        # whole statements only: it ends with one
        if not partial.rstrip().endswith((b");", b"COMMIT;", b"*/")):
            failures.append(f"the partial script ends inside a statement: {partial[-80:]!r}")
    for failure in failures:
        print(failure)
    print(stderr)
    return 1 if failures else 0


def password(args, work):
    aliases = os.path.join(work, "aliases.ini")
    with open(aliases, "w") as f:
        f.write("[PG]\nDRIVER=ODBC\nCONNECT=DSN=tabscribe-no-such-source\nUSER=reporter\nLOGIN=PROMPT\n")
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.update(wine_env())
        os.execvp(args.wine, [args.wine, args.windows_cli, "--dialect-dir", args.dialects, "--aliases", aliases,
                              "--alias", "PG", "-o", os.path.join(work, "pg.sql")])
    seen = b""

    def text():
        # Wine's console draws a space as a cursor move: compared without them.
        return ESCAPES.sub(b"", seen).replace(b" ", b"")

    def read_until(token, timeout):
        nonlocal seen
        end = time.time() + timeout
        while time.time() < end:
            ready, _, _ = select.select([fd], [], [], 0.5)
            if ready:
                try:
                    data = os.read(fd, 4096)
                except OSError:
                    return False
                if not data:
                    return False
                seen += data
                if token is not None and token in text():
                    return True
        return False

    failures = []
    prompt = b"Passwordforreporter(aliasPG):"
    if not read_until(prompt, 60):
        failures.append("no password prompt")
    # Enter is a carriage return on a console. The data source does not
    # exist, so the login fails and is asked for again: the line was read.
    read_until(None, 1)  # the prompt is out before the echo is off
    os.write(fd, b"s3cret-Pw\r")
    end = time.time() + 60
    while time.time() < end and text().count(prompt) < 2:
        read_until(None, 1)
    if text().count(prompt) < 2:
        failures.append("the typed line was not taken: no second prompt after the failed login")
    # Ctrl-Z and Enter end the console's input: the run ends.
    read_until(None, 1)
    os.write(fd, b"\x1a\r")
    read_until(b"Export", 30)
    done, status = 0, 0
    end = time.time() + 30  # Wine takes a moment to tear the process down
    while done == 0 and time.time() < end:
        read_until(None, 0.5)
        done, status = os.waitpid(pid, os.WNOHANG)
    if done == 0:
        failures.append("the program still runs after the end of its input")
        os.kill(pid, signal.SIGKILL)
        _, status = os.waitpid(pid, 0)
    shown = text()
    if b"s3cret-Pw" in shown:
        failures.append("the password was echoed")
    if os.waitstatus_to_exitcode(status) != 1:
        failures.append("expected the end of the input to end the run with status 1")
    for failure in failures:
        print(failure)
    print(shown.decode(errors="replace"))
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--windows-cli", required=True)
    parser.add_argument("--dialects", required=True)
    parser.add_argument("--part", choices=["ctrl-c", "password"], required=True)
    parser.add_argument("--wine", default="wine")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="tabscribe-console-") as work:
        return (ctrl_c if args.part == "ctrl-c" else password)(args, work)


if __name__ == "__main__":
    sys.exit(main())
