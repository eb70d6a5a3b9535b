#!/usr/bin/env python3
r"""The Windows tabscribe-cli.exe, run under Wine, must write the very bytes
the Linux build writes: for the demo aliases in every target dialect, and
for the shared dBase and Paradox samples; also when the tables, the aliases
file and the script lie in folders whose names have letters beyond ASCII.
Both programs get the same aliases file and options; the exit status and
the script (or its kept .partial) must be equal, but for the spelling of a
source file's path in a comment: Windows writes the absolute path of
/work/x.db as Z:\work\x.db (Wine's drive Z: is the Linux root).

    compare_scripts.py --linux-bin DIR --windows-cli EXE --samples DIR [--wine wine]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

# Folders of tables under the shared samples, each exported as one alias.
SAMPLE_FOLDERS = [
    "dbase", "dbase/infused", "dbase/infused/foxprodb", "dbase/mdx",
    "paradox/fields", "paradox/joins", "paradox/areacodes", "paradox/encrypt", "paradox/mtdemo",
    "hunt/dbase/badvalues", "hunt/dbase/clipper", "hunt/dbase/excel", "hunt/dbase/harbour",
    "hunt/dbase/nomemo", "hunt/dbase/shapefile", "hunt/paradox/nulmemo",
]
OPTIONS = ["--drop", "--data", "--blob", "--not-null", "--on-error", "null", "-q"]


def run(command, env):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, timeout=600)


def script_of(path):
    for candidate in (path, path + ".partial"):
        if os.path.exists(candidate):
            with open(candidate, "rb") as f:
                return candidate, f.read()
    return None, None


WINDOWS_PATH = re.compile(rb'Z:((?:\\[^\\"\r\n]+)+)')


def with_linux_paths(script):
    """A Windows path on drive Z: (Wine's Linux root) spelt as on Linux."""
    return WINDOWS_PATH.sub(lambda m: m.group(1).replace(b"\\", b"/"), script)


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


class Comparison:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.failures = []
        self.compared = 0
        self.linux_env = dict(os.environ, TABSCRIBE_ALIASES="")
        self.wine_env = dict(os.environ, WINEDEBUG="-all", LC_ALL="C.UTF-8", TABSCRIBE_ALIASES="")
        self.dialects = os.path.join(args.linux_bin, "")

    def export(self, name, aliases, alias, target, out_dir):
        linux_out = os.path.join(out_dir, "linux " + name + ".sql")
        windows_out = os.path.join(out_dir, "windows " + name + ".sql")
        common = ["--aliases", aliases, "--alias", alias, "--target", target,
                  "--dialect-dir", self.args.linux_bin] + OPTIONS
        linux = run([os.path.join(self.args.linux_bin, "tabscribe-cli")] + common + ["-o", linux_out],
                    self.linux_env)
        windows = run([self.args.wine, self.args.windows_cli] + common + ["-o", windows_out], self.wine_env)
        self.compared += 1
        what = f"{name} ({alias} -> {target})"
        if linux.returncode != windows.returncode:
            self.failures.append(f"{what}: exit status {linux.returncode} on Linux, {windows.returncode} under Wine\n"
                                 f"  Linux: {linux.stderr.decode(errors='replace').strip()[:400]}\n"
                                 f"  Wine:  {windows.stderr.decode(errors='replace').strip()[:400]}")
            return
        linux_file, linux_bytes = script_of(linux_out)
        windows_file, windows_bytes = script_of(windows_out)
        if windows_bytes is not None:
            windows_bytes = with_linux_paths(windows_bytes)
        if (linux_file is None) != (windows_file is None) or \
                (linux_file and linux_file.endswith(".partial") != windows_file.endswith(".partial")):
            self.failures.append(f"{what}: Linux wrote {linux_file}, Wine wrote {windows_file}")
        elif linux_bytes != windows_bytes:
            at = first_difference(linux_bytes, windows_bytes)
            self.failures.append(
                f"{what}: the scripts differ from byte {at} ({len(linux_bytes)} and {len(windows_bytes)} bytes)\n"
                f"  Linux: {linux_bytes[max(0, at - 40):at + 40]!r}\n  Wine:  {windows_bytes[max(0, at - 40):at + 40]!r}")

    def demo(self):
        aliases = os.path.join(self.args.linux_bin, "aliases.ini")
        targets = run([os.path.join(self.args.linux_bin, "tabscribe-cli"), "--dialect-dir", self.args.linux_bin,
                       "--list-targets"], self.linux_env).stdout.decode().splitlines()
        if len(targets) < 6:
            self.failures.append(f"expected the six dialects, --list-targets gave {targets}")
        out_dir = os.path.join(self.work, "demo")
        os.makedirs(out_dir)
        for alias in ("DEMO", "LEGACY"):
            for target in targets:
                self.export(f"{alias} {target}", aliases, alias, target, out_dir)

    def samples(self):
        out_dir = os.path.join(self.work, "samples")
        os.makedirs(out_dir)
        for folder in SAMPLE_FOLDERS:
            aliases = os.path.join(out_dir, folder.replace("/", "_") + ".ini")
            with open(aliases, "w", encoding="utf-8") as f:
                f.write(f"[SAMPLE]\nDRIVER=STANDARD\nPATH={os.path.join(self.args.samples, folder)}\n")
            for target in ("PostgreSQL", "SQLite"):
                self.export(f"{folder.replace('/', '_')} {target}", aliases, "SAMPLE", target, out_dir)

    def letters_beyond_ascii(self):
        """Tables, aliases file and script in folders named with umlauts and
        Cyrillic; a table file named so too; the paths relative to the
        aliases file."""
        root = os.path.join(self.work, "Umlaute äöü Кириллица")
        data = os.path.join(root, "Daten ä")
        os.makedirs(data)
        shutil.copy(os.path.join(self.args.samples, "dbase", "infused", "dbase_03.dbf"),
                    os.path.join(data, "Umsätze.dbf"))
        shutil.copy(os.path.join(self.args.samples, "dbase", "infused", "cp1251.dbf"),
                    os.path.join(data, "Продажи.dbf"))
        aliases = os.path.join(root, "Einstellungen ö.ini")
        with open(aliases, "w", encoding="utf-8") as f:
            f.write("[UMLAUT]\nDRIVER=STANDARD\nPATH=Daten ä\n")
        out_dir = os.path.join(root, "Ausgabe ü")
        os.makedirs(out_dir)
        for target in ("PostgreSQL", "MySQL"):
            self.export(f"Umsätze {target}", aliases, "UMLAUT", target, out_dir)
        # A script is never written over a table it reads (the same file is
        # known by its volume and file index, not by an inode Windows lacks),
        # while another file that exists is replaced as on Linux.
        table = os.path.join(data, "Umsätze.dbf")
        with open(table, "rb") as f:
            table_bytes = f.read()
        old_script = os.path.join(out_dir, "alt.sql")
        for output, expect_refusal in ((table, True), (old_script, False)):
            with open(old_script, "w") as f:
                f.write("-- old\n")
            windows = run([self.args.wine, self.args.windows_cli, "--aliases", aliases, "--alias", "UMLAUT",
                           "--dialect-dir", self.args.linux_bin, "-q", "-o", output], self.wine_env)
            self.compared += 1
            refused = windows.returncode != 0 and b"that this export reads" in windows.stderr
            if refused != expect_refusal:
                self.failures.append(f"-o {output}: exit status {windows.returncode}, expected "
                                     f"{'a refusal' if expect_refusal else 'the script'}: "
                                     f"{windows.stderr.decode(errors='replace').strip()[:300]}")
        with open(table, "rb") as f:
            if f.read() != table_bytes:
                self.failures.append("the table named as the script file was changed")
        with open(old_script, "rb") as f:
            if f.read() == b"-- old\n":
                self.failures.append("an existing script file was not replaced")
        # The script names the tables as their files do.
        _, script = script_of(os.path.join(out_dir, "windows Umsätze PostgreSQL.sql"))
        for table in ("Umsätze", "Продажи"):
            if not script or table.encode() not in script:
                self.failures.append(f"the script of the folder with letters beyond ASCII lacks the table {table}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--linux-bin", required=True, help="the Linux build's bin folder (tabscribe-cli, *.SDF, demo)")
    parser.add_argument("--windows-cli", required=True, help="tabscribe-cli.exe")
    parser.add_argument("--samples", required=True, help="the shared samples folder")
    parser.add_argument("--wine", default="wine")
    parser.add_argument("--part", choices=["demo", "samples", "letters", "all"], default="all")
    args = parser.parse_args()
    for path in (os.path.join(args.linux_bin, "tabscribe-cli"), args.windows_cli, args.samples):
        if not os.path.exists(path):
            print(f"missing: {path}", file=sys.stderr)
            return 2
    with tempfile.TemporaryDirectory(prefix="tabscribe-windows-") as work:
        comparison = Comparison(args, work)
        if args.part in ("demo", "all"):
            comparison.demo()
        if args.part in ("samples", "all"):
            comparison.samples()
        if args.part in ("letters", "all"):
            comparison.letters_beyond_ascii()
        for failure in comparison.failures:
            print(failure)
        print(f"{comparison.compared} exports compared, {len(comparison.failures)} differences")
        return 1 if comparison.failures or comparison.compared == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
