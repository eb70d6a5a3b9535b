#!/usr/bin/python3
"""Scripts for targets that no engine here runs (SQL Server, Oracle), checked
for the statement forms those products reject.

    static_forms.py --cli TABSCRIBE_CLI --dump SAMPLE_DUMP --bin BIN_DIR --samples SAMPLES_DIR

The DEMO and LEGACY aliases and every sample folder are exported as loads.py
exports them, once per target, and every script is read literal by literal:
- no record writes "()" and "VALUES ()" (SQL Server: DEFAULT VALUES; Oracle:
  (first field) VALUES (DEFAULT));
- SQL Server: every string literal is N'...' (dates and times excepted), and
  no literal is a '+CHAR(13)+' chain (cut at 8000 bytes);
- Oracle: dates and timestamps are DATE '...' and TIMESTAMP '...' literals,
  no string literal holds more than 4000 bytes and no HEXTORAW more than 2000.
A value that a target cannot take must end the export naming table, field
and record; the source is then exported again without blobs and checked.
"""

import argparse
import pathlib
import re
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import loads  # noqa: E402

TARGETS = {"mssql": "Microsoft SQL Server", "oracle": "Oracle"}
DATE_TIME = re.compile(r"^\d{4}-\d\d-\d\d( \d\d:\d\d:\d\d)?$|^(0 )?\d\d:\d\d:\d\d$")
NAMED_FAILURE = re.compile(r"Table '[^']+', field '[^']+', record \d+: ")

# Forms still written today: (target, check) -> reason.
KNOWN = {}


def literals(statement):
    """(text before the literal, the literal's value) for each '...' literal."""
    found = []
    pos = 0
    while True:
        start = statement.find("'", pos)
        if start < 0:
            return found
        end = start + 1
        value = []
        while end < len(statement):
            if statement[end] == "'":
                if statement[end + 1:end + 2] == "'":
                    value.append("'")
                    end += 2
                    continue
                break
            value.append(statement[end])
            end += 1
        found.append((statement[:start], "".join(value)))
        pos = end + 1


def inserts(script):
    """The INSERT statements of a script, each as one text."""
    text = script.decode("utf-8", "replace")
    return [m.group(0) for m in re.finditer(r"^INSERT INTO .*?\);?\r?$", text, re.M | re.S)], text


def problems_of(target, script):
    problems = {}

    def add(check, message):
        problems.setdefault(check, []).append(message)

    statements, text = inserts(script)
    if re.search(r"^CREATE (UNIQUE )?DESC INDEX", text, re.M):
        add("desc-index", "CREATE DESC INDEX")
    if re.search(r"^  \(\)\r?\n  VALUES \(\)", text, re.M):
        add("empty-insert", "INSERT INTO t () VALUES ()")
    for statement in statements:
        for before, value in literals(statement):
            size = len(value.encode("utf-8"))
            if target == "mssql":
                if re.search(r"\+N?CHAR\(13\)\+N?$", before):
                    add("chain", f"a '+CHAR(13)+' chain: {statement[:80]!r}")
                elif not before.endswith("N") and not DATE_TIME.match(value):
                    add("n-prefix", f"string literal without N: {value[:40]!r}")
            else:
                if DATE_TIME.match(value) and not re.search(r"(DATE|TIMESTAMP|INTERVAL) $", before):
                    add("typed-date", f"date-time as plain text: {value!r}")
                # 4000 bytes; in HEXTORAW('...') the 4000 hex digits of 2000 bytes
                if size > 4000:
                    add("long-literal", f"a literal of {size} bytes: {statement[:80]!r}")
    return problems


def export(args, source, description, script, blobs):
    command = [args.cli, "--aliases", str(source.aliases), "--alias", source.alias, "--target", description,
               "--tables", "--primary-index", "--indexes", "--data", "--drop", "--quiet", "-o", str(script)]
    if blobs:
        command.append("--blob")
    if source.ignore_file:
        command += ["--ignore", str(source.ignore_file)]
    return subprocess.run(command, capture_output=True, env=dict(loads.os.environ, LC_ALL="C.UTF-8"))


def main():
    parser = argparse.ArgumentParser()
    for option in ("--cli", "--dump", "--bin", "--samples"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    failures = []
    seen = set()
    with tempfile.TemporaryDirectory(prefix="tabscribe-static-") as temporary:
        work = pathlib.Path(temporary)
        for number, source in enumerate(loads.sources(args, work)):
            for target, description in TARGETS.items():
                script = work / f"{target}{number}.sql"
                result = export(args, source, description, script, blobs=True)
                if result.returncode != 0:
                    message = result.stderr.decode("utf-8", "replace")
                    if not NAMED_FAILURE.search(message):
                        failures.append(f"{target} {source.name}: the export failed without naming the value:\n"
                                        f"{message}")
                        continue
                    print(f"{target} {source.name}: refused by name: {message.strip()[:200]}")
                    result = export(args, source, description, script, blobs=False)
                    if result.returncode != 0:
                        failures.append(f"{target} {source.name}: {result.stderr.decode('utf-8', 'replace')}")
                        continue
                for check, found in problems_of(target, script.read_bytes()).items():
                    seen.add((target, check))
                    if (target, check) not in KNOWN:
                        failures += [f"{target} {source.name}: {check}: {line}" for line in found[:3]]
    failures += [f"{target}: {check} no longer happens; remove it from KNOWN ({reason})"
                 for (target, check), reason in KNOWN.items() if (target, check) not in seen]
    if failures:
        print(f"{len(failures)} failures:")
        print("\n".join(failures))
        return 1
    print("SQL Server and Oracle scripts: every form checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
