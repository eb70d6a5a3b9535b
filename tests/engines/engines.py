"""The target engines of the round trip: each loads a script with the
engine's own command-line client and reads tables back as Python values.

PostgreSQL and MariaDB run as private, throwaway servers in a temporary
folder, on a socket only, with networking off; they are stopped when the
`with` block ends, whichever way it ends. A missing server program is a
failure, never a skip."""

import ctypes
import glob
import os
import pwd
import re
import shutil
import signal
import sqlite3
import subprocess
import tempfile
import time
from decimal import Decimal


PR_SET_PDEATHSIG = 1


class EngineError(Exception):
    pass


def find_program(name, extra_dirs=("/usr/sbin", "/usr/bin", "/usr/local/sbin", "/usr/local/bin")):
    found = shutil.which(name)
    if found:
        return found
    for folder in extra_dirs:
        candidate = os.path.join(folder, name)
        if os.access(candidate, os.X_OK):
            return candidate
    return None


def require_program(name, package):
    path = find_program(name)
    if not path:
        raise EngineError(f"The program {name} is missing; install the Debian package {package}")
    return path


def run(command, what, **kwargs):
    result = subprocess.run(command, capture_output=True, **kwargs)
    if result.returncode != 0:
        raise EngineError(f"{what} failed (exit code {result.returncode}):\n"
                          + result.stdout.decode("utf-8", "replace")[-4000:]
                          + result.stderr.decode("utf-8", "replace")[-4000:])
    return result


def hex_text(text):
    return bytes.fromhex(text).decode("utf-8")


def from_text(kind, text):
    """The Python value of a value text that a reader query gives."""
    if kind in ("int", "bool"):
        return int(text)
    if kind == "float":
        return float(text)
    if kind in ("currency", "bcd"):
        return Decimal(text)
    if kind in ("date", "time", "datetime"):
        return text
    if kind in ("text", "fixed"):
        return hex_text(text)
    if kind == "bytes":
        return bytes.fromhex(text)
    raise ValueError(kind)


def parse_rows(output, columns):
    """Rows of tab-separated fields, each "n" (null) or "v" and the value text."""
    rows = []
    for line in output.split("\n"):
        if not line:
            continue
        fields = line.split("\t")
        if len(fields) != len(columns):
            raise EngineError(f"A row with {len(fields)} fields where {len(columns)} were asked for: {line[:200]!r}")
        row = []
        for column, text in zip(columns, fields):
            if text == "n":
                row.append(None)
            elif text.startswith("v"):
                row.append(from_text(column.kind, text[1:]))
            else:
                raise EngineError(f"Unreadable field {text[:80]!r}")
        rows.append(tuple(row))
    return rows


class SqliteEngine:
    description = "SQLite"

    def __init__(self, folder):
        self.folder = folder
        self.database = os.path.join(folder, "target.db")

    def __enter__(self):
        self.program = require_program("sqlite3", "sqlite3")
        return self

    def use_database(self, name):
        """Makes a new, empty database the one that loads and queries use."""
        self.database = os.path.join(self.folder, name + ".db")

    SQLITE_ERROR = re.compile(r"^(?:Parse error|Runtime error|Error):? near line (\d+): (.*)$")

    def load_all(self, script):
        """Loads the whole script, past failing statements; returns [(line, message)] of the failures."""
        with open(script, "rb") as source:
            result = subprocess.run([self.program, "-cmd", "PRAGMA synchronous = OFF", self.database],
                                    stdin=source, capture_output=True)
        return _errors(self.SQLITE_ERROR, result)

    def __exit__(self, *exc):
        return False

    def load(self, script):
        with open(script, "rb") as source:
            result = run([self.program, "-bail", self.database], "Loading the script with sqlite3", stdin=source)
        if result.stderr:
            raise EngineError("sqlite3 complained:\n" + result.stderr.decode("utf-8", "replace"))

    def _query(self, sql, parameters=()):
        connection = sqlite3.connect(self.database)
        try:
            return connection.execute(sql, parameters).fetchall()
        finally:
            connection.close()

    def table_names(self):
        return [r[0] for r in self._query(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!'")]

    def column_names(self, table):
        return [r[0] for r in self._query("SELECT name FROM pragma_table_info(?) ORDER BY cid", (table,))]

    # The storage classes each kind must arrive in.
    STORAGE = {"int": (int,), "bool": (int,), "float": (float,), "currency": (int, float), "bcd": (int, float),
               "number": (int, float),
               "date": (str,), "time": (str,), "datetime": (str,), "text": (str,), "fixed": (str,),
               "bytes": (bytes,)}

    def fetch(self, table, names, columns):
        select = ", ".join('"' + n.replace('"', '""') + '"' for n in names)
        rows = self._query(f'SELECT {select} FROM "{table.replace(chr(34), chr(34) * 2)}"')
        for row in rows:
            for column, value in zip(columns, row):
                if value is not None and not isinstance(value, self.STORAGE[column.kind]):
                    raise EngineError(f"{table!r}.{column.name!r}: {value!r} arrived as {type(value).__name__}")
        return rows


class PostgresEngine:
    description = "PostgreSQL"

    def __init__(self, folder):
        self.folder = folder
        self.database = "roundtrip"

    def __enter__(self):
        versions = sorted(glob.glob("/usr/lib/postgresql/*/bin/initdb"),
                          key=lambda p: int(p.split("/")[4]) if p.split("/")[4].isdigit() else 0)
        if not versions:
            raise EngineError("The PostgreSQL server programs are missing; install the Debian package postgresql")
        self.bin = os.path.dirname(versions[-1])
        self.psql = require_program("psql", "postgresql-client")
        # The server refuses to run as root: it runs as postgres, in a folder of its own.
        self.server_dir = tempfile.mkdtemp(prefix="pg-", dir=self.folder)
        self.as_user = []
        self.user = None
        if os.geteuid() == 0:
            self.user = pwd.getpwnam("postgres")
            os.chmod(self.folder, 0o755)
            os.chown(self.server_dir, self.user.pw_uid, self.user.pw_gid)
            self.as_user = ["runuser", "-u", "postgres", "--"]
        self.data = os.path.join(self.server_dir, "data")
        self.process = None
        self.log = None
        try:
            run(self.as_user + [os.path.join(self.bin, "initdb"), "-D", self.data, "-A", "trust", "-U", "postgres",
                                "-E", "UTF8", "--locale=C", "--no-sync"], "initdb")
            self.log = open(os.path.join(self.folder, "postgres.log"), "wb")
            # The server is a child of this process (not a daemon), so that it
            # ends with the test even when the test is killed.
            self.process = subprocess.Popen(
                [os.path.join(self.bin, "postgres"), "-D", self.data, "-k", self.server_dir,
                 "-c", "listen_addresses=", "-c", "fsync=off"],
                stdout=self.log, stderr=subprocess.STDOUT, cwd=self.server_dir,
                preexec_fn=_child_setup(self.user, signal.SIGINT))
            self._wait_until_ready()
            self._psql(["-d", "postgres", "-c", "CREATE DATABASE roundtrip"])
        except BaseException:
            self.__exit__()
            raise
        return self

    def _wait_until_ready(self):
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise EngineError("postgres stopped at its start:\n" + _tail(os.path.join(self.folder, "postgres.log")))
            probe = subprocess.run([self.psql, "-X", "-h", self.server_dir, "-U", "postgres", "-d", "postgres",
                                    "-c", "SELECT 1"], capture_output=True)
            if probe.returncode == 0:
                return
            time.sleep(0.1)
        raise EngineError("postgres did not answer within 30 s:\n" + _tail(os.path.join(self.folder, "postgres.log")))

    def __exit__(self, *exc):
        _stop(self.process, signal.SIGINT)  # fast shutdown
        self.process = None
        if self.log:
            self.log.close()
            self.log = None
        return False

    def _psql(self, arguments, stdin=None):
        env = dict(os.environ, PGCLIENTENCODING="UTF8", PGOPTIONS="-c client_min_messages=warning")
        return run([self.psql, "-X", "-q", "-h", self.server_dir, "-U", "postgres", "-v", "ON_ERROR_STOP=1"]
                   + arguments, "psql", env=env, stdin=stdin)

    def use_database(self, name):
        """Creates an empty database and makes it the one that loads and queries use."""
        self._psql(["-d", "postgres", "-c", f'CREATE DATABASE "{name}"'])
        self.database = name

    PSQL_ERROR = re.compile(r"^psql:.*?:(\d+): ERROR:  (.*)$")

    def load_all(self, script):
        """Loads the whole script, past failing statements; returns [(line, message)] of the failures."""
        env = dict(os.environ, PGCLIENTENCODING="UTF8", PGOPTIONS="-c client_min_messages=warning")
        result = subprocess.run([self.psql, "-X", "-q", "-h", self.server_dir, "-U", "postgres", "-d", self.database,
                                 "-f", script], capture_output=True, env=env)
        return _errors(self.PSQL_ERROR, result)

    def load(self, script):
        result = self._psql(["-d", self.database, "-f", script])
        if result.stderr:
            raise EngineError("psql complained:\n" + result.stderr.decode("utf-8", "replace")[-4000:])

    def _query(self, sql):
        return self._psql(["-d", self.database, "-A", "-t", "-F", "\t", "-c", sql]).stdout.decode("utf-8")

    def table_names(self):
        out = self._query("SELECT encode(convert_to(table_name, 'UTF8'), 'hex') FROM information_schema.tables "
                          "WHERE table_schema = 'public'")
        return [hex_text(line) for line in out.split("\n") if line]

    def column_names(self, table):
        literal = "convert_from(decode('" + table.encode("utf-8").hex() + "', 'hex'), 'UTF8')"
        out = self._query("SELECT encode(convert_to(column_name, 'UTF8'), 'hex') FROM information_schema.columns "
                          f"WHERE table_schema = 'public' AND table_name = {literal} ORDER BY ordinal_position")
        return [hex_text(line) for line in out.split("\n") if line]

    EXPRESSIONS = {
        "int": "{c}::text", "float": "{c}::text", "currency": "{c}::text", "bcd": "{c}::text",
        "bool": "CASE WHEN {c} THEN '1' ELSE '0' END",
        "date": "to_char({c}, 'YYYY-MM-DD')", "time": "{c}::text",
        "datetime": "to_char({c}, 'YYYY-MM-DD HH24:MI:SS')",
        "text": "encode(convert_to({c}, 'UTF8'), 'hex')", "fixed": "encode(convert_to({c}::text, 'UTF8'), 'hex')",
        "bytes": "encode({c}, 'hex')",
    }

    def fetch(self, table, names, columns):
        def ident(name):
            return '"' + name.replace('"', '""') + '"'
        fields = []
        for name, column in zip(names, columns):
            c = ident(name)
            fields.append(f"CASE WHEN {c} IS NULL THEN 'n' ELSE 'v' || {self.EXPRESSIONS[column.kind].format(c=c)} END")
        return parse_rows(self._query(f"SELECT {', '.join(fields)} FROM {ident(table)}"), columns)


class MariadbEngine:
    description = "MySQL / MariaDB"

    def __init__(self, folder):
        self.folder = folder
        self.database = "roundtrip"

    def __enter__(self):
        self.server = require_program("mariadbd", "mariadb-server")
        self.install = require_program("mariadb-install-db", "mariadb-server")
        self.client = require_program("mariadb", "mariadb-client")
        self.data = os.path.join(self.folder, "mariadb")
        self.socket = os.path.join(self.folder, "mariadb.sock")
        self.process = None
        self.log = None
        user = pwd.getpwuid(os.geteuid()).pw_name
        try:
            # Its own temporary folder: bootstraps running side by side in
            # one /tmp trip over each other's temporary tables.
            run([self.install, "--no-defaults", f"--user={user}", f"--datadir={self.data}",
                 "--auth-root-authentication-method=normal", "--skip-test-db", f"--tmpdir={self.folder}"],
                "mariadb-install-db")
            self.log = open(os.path.join(self.folder, "mariadb.log"), "wb")
            self.process = subprocess.Popen(
                [self.server, "--no-defaults", f"--user={user}", f"--datadir={self.data}", f"--socket={self.socket}",
                 "--skip-networking", f"--pid-file={os.path.join(self.folder, 'mariadb.pid')}",
                 f"--tmpdir={self.folder}", "--character-set-server=utf8mb4", "--innodb-buffer-pool-size=32M",
                 "--skip-log-bin"],
                stdout=self.log, stderr=subprocess.STDOUT, preexec_fn=_child_setup(None, signal.SIGTERM))
            self._wait_until_ready()
            self._client(["-e", "CREATE DATABASE roundtrip"])
        except BaseException:
            self.__exit__()
            raise
        return self

    def _wait_until_ready(self):
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise EngineError("mariadbd stopped at its start:\n" + _tail(os.path.join(self.folder, "mariadb.log")))
            if os.path.exists(self.socket):
                probe = subprocess.run([self.client, "-S", self.socket, "-u", "root", "-e", "SELECT 1"],
                                       capture_output=True)
                if probe.returncode == 0:
                    return
            time.sleep(0.1)
        raise EngineError("mariadbd did not answer within 30 s:\n" + _tail(os.path.join(self.folder, "mariadb.log")))

    def __exit__(self, *exc):
        _stop(self.process, signal.SIGTERM)
        self.process = None
        if self.log:
            self.log.close()
            self.log = None
        return False

    def _client(self, arguments, stdin=None):
        return run([self.client, "-S", self.socket, "-u", "root", "--default-character-set=utf8mb4"] + arguments,
                   "mariadb", stdin=stdin)

    def use_database(self, name):
        """Creates an empty database and makes it the one that loads and queries use."""
        self._client(["-e", f"CREATE DATABASE `{name}`"])
        self.database = name

    MARIADB_ERROR = re.compile(r"^ERROR \d+ \(\w+\) at line (\d+): (.*)$")

    def load_all(self, script):
        """Loads the whole script, past failing statements; returns [(line, message)] of the failures."""
        with open(script, "rb") as source:
            result = subprocess.run([self.client, "-S", self.socket, "-u", "root", "--default-character-set=utf8mb4",
                                     "--force", self.database], stdin=source, capture_output=True)
        return _errors(self.MARIADB_ERROR, result)

    def load(self, script):
        with open(script, "rb") as source:
            result = self._client(["--show-warnings", self.database], stdin=source)
        if result.stdout or result.stderr:
            raise EngineError("mariadb complained:\n" + (result.stdout + result.stderr).decode("utf-8", "replace")[-4000:])

    def _query(self, sql):
        return self._client(["--batch", "--raw", "--skip-column-names", self.database, "-e", sql]).stdout.decode("utf-8")

    def table_names(self):
        out = self._query("SELECT HEX(table_name) FROM information_schema.tables WHERE table_schema = DATABASE()")
        return [hex_text(line) for line in out.split("\n") if line]

    def column_names(self, table):
        out = self._query("SELECT HEX(column_name) FROM information_schema.columns WHERE table_schema = DATABASE() "
                          f"AND table_name = CONVERT(X'{table.encode('utf-8').hex()}' USING utf8mb4) "
                          "ORDER BY ordinal_position")
        return [hex_text(line) for line in out.split("\n") if line]

    EXPRESSIONS = {
        "int": "CAST({c} AS CHAR)", "float": "CAST({c} AS CHAR)", "currency": "CAST({c} AS CHAR)",
        "bcd": "CAST({c} AS CHAR)", "bool": "CAST({c} AS CHAR)",
        "date": "DATE_FORMAT({c}, '%Y-%m-%d')", "time": "TIME_FORMAT({c}, '%H:%i:%s')",
        "datetime": "DATE_FORMAT({c}, '%Y-%m-%d %H:%i:%s')",
        "text": "HEX({c})", "fixed": "HEX({c})", "bytes": "HEX({c})",
    }

    def fetch(self, table, names, columns):
        def ident(name):
            return "`" + name.replace("`", "``") + "`"
        fields = []
        for name, column in zip(names, columns):
            c = ident(name)
            fields.append(f"IF({c} IS NULL, 'n', CONCAT('v', {self.EXPRESSIONS[column.kind].format(c=c)}))")
        return parse_rows(self._query(f"SELECT {', '.join(fields)} FROM {ident(table)}"), columns)


class FirebirdEngine:
    """Firebird 3 embedded: isql-fb opens each database file itself, with a
    lock folder of its own, so no server runs. Tables are read back through
    Perl's DBD::Firebird (tests/engines/fbquery.pl), which gives every value,
    blobs of any size included, as its bytes."""
    description = "Firebird"

    def __init__(self, folder):
        self.folder = folder
        self.database = None

    def __enter__(self):
        self.isql = require_program("isql-fb", "firebird3.0-utils")
        self.perl = require_program("perl", "perl")
        self.query_program = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fbquery.pl")
        self.env = dict(os.environ, FIREBIRD_LOCK=os.path.join(self.folder, "firebird-lock"), ISC_USER="SYSDBA")
        self.env.pop("ISC_PASSWORD", None)
        run([self.perl, "-MDBD::Firebird", "-e", "1"], "Perl's DBD::Firebird (Debian package libdbd-firebird-perl)")
        self.use_database("roundtrip")
        return self

    def __exit__(self, *exc):
        return False

    def use_database(self, name):
        """Creates an empty database file and makes it the one that loads and queries use."""
        self.database = os.path.join(self.folder, name + ".fdb")
        create = f"CREATE DATABASE '{self.database}' DEFAULT CHARACTER SET UTF8;"
        run([self.isql, "-q"], "isql-fb CREATE DATABASE", input=create.encode(), env=self.env)

    # isql's own line numbers ("After line N") do not follow the file, so it
    # echoes the script (-e) with its messages merged in (-m): a message
    # belongs to the last script line echoed before it.
    ISQL_FAILED = re.compile(r"^(Statement failed|Expected end of statement|Use CONNECT or CREATE DATABASE)")
    ISQL_WHERE = re.compile(r"^(After|At) line \d+ in file ")

    def load_all(self, script):
        """Loads the whole script, past failing statements; returns [(line, message)] of the failures."""
        result = subprocess.run([self.isql, "-q", "-e", "-m", "-ch", "UTF8", "-i", script, self.database],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=self.env)
        errors, message, echoed, last = [], None, 0, 0
        for line in result.stdout.decode("utf-8", "replace").split("\n"):
            if message is None and self.ISQL_FAILED.match(line):
                message = [line.strip()]
            elif message is not None:
                if self.ISQL_WHERE.match(line):
                    errors.append((last, " / ".join(message)))
                    message = None
                else:
                    message.append(line.strip())
            else:
                echoed += 1
                if line.strip():
                    last = echoed
        if message is not None:
            errors.append((last, " / ".join(message)))
        if result.returncode not in (0, 1):
            errors.append((0, f"isql-fb ended with exit code {result.returncode}"))
        return errors

    def load(self, script):
        errors = self.load_all(script)
        if errors:
            raise EngineError("isql-fb complained:\n" + "\n".join(f"line {n}: {m}" for n, m in errors))

    def _query(self, sql):
        """Rows of fields, each None or the value's bytes."""
        out = run([self.perl, self.query_program, self.database, sql], "fbquery.pl", env=self.env).stdout
        rows = []
        for line in out.decode("ascii").split("\n"):
            if line:
                rows.append([None if f == "n" else bytes.fromhex(f[1:]) for f in line.split("\t")])
        return rows

    def table_names(self):
        return [r[0].decode("utf-8").rstrip(" ") for r in self._query(
            "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
            "AND RDB$VIEW_BLR IS NULL")]

    def column_names(self, table):
        literal = "'" + table.replace("'", "''") + "'"
        return [r[0].decode("utf-8").rstrip(" ") for r in self._query(
            f"SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = {literal} "
            "ORDER BY RDB$FIELD_POSITION")]

    EXPRESSIONS = {
        "int": "CAST({c} AS VARCHAR(40))", "float": "CAST({c} AS VARCHAR(40))",
        "currency": "CAST({c} AS VARCHAR(60))", "bcd": "CAST({c} AS VARCHAR(60))",
        "bool": "CASE WHEN {c} IS NULL THEN NULL WHEN {c} THEN '1' ELSE '0' END",
        "date": "CAST({c} AS VARCHAR(10))", "time": "CAST({c} AS VARCHAR(13))",
        "datetime": "CAST({c} AS VARCHAR(24))",
        "text": "{c}", "fixed": "{c}", "bytes": "{c}",
    }

    def fetch(self, table, names, columns):
        def ident(name):
            return '"' + name.replace('"', '""') + '"'
        select = ", ".join(self.EXPRESSIONS[c.kind].format(c=ident(n)) for n, c in zip(names, columns))
        rows = []
        for fields in self._query(f"SELECT {select} FROM {ident(table)}"):
            row = []
            for column, value in zip(columns, fields):
                if value is None:
                    row.append(None)
                elif column.kind in ("text", "fixed"):
                    row.append(value.decode("utf-8"))
                elif column.kind == "bytes":
                    row.append(value)
                else:
                    row.append(from_text(column.kind, value.decode("ascii").strip()) if column.kind not in (
                        "date", "time", "datetime") else value.decode("ascii"))
            rows.append(tuple(row))
        return rows


def _errors(pattern, result):
    """The (line, message) pairs of a client's output lines that match pattern;
    a client that failed without such a line gives (0, its output)."""
    errors = []
    output = (result.stdout + result.stderr).decode("utf-8", "replace")
    for line in output.splitlines():
        match = pattern.match(line)
        if match:
            errors.append((int(match.group(1)), match.group(2)))
    if result.returncode != 0 and not errors:
        errors.append((0, output.strip()[-2000:] or f"exit code {result.returncode}"))
    return errors


ENGINES = {"sqlite": SqliteEngine, "postgresql": PostgresEngine, "mariadb": MariadbEngine, "firebird": FirebirdEngine}


def _tail(path):
    try:
        with open(path, "rb") as f:
            return f.read()[-3000:].decode("utf-8", "replace")
    except OSError:
        return ""


def _child_setup(user, death_signal):
    """Runs in the server's process before it starts: takes the user's
    identity, then asks the kernel for death_signal when this test process
    ends (after the change of identity, which would clear the request)."""
    def setup():
        if user is not None:
            os.setgroups([])
            os.setgid(user.pw_gid)
            os.setuid(user.pw_uid)
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, int(death_signal))
    return setup


def _stop(process, stop_signal):
    if process is None or process.poll() is not None:
        return
    process.send_signal(stop_signal)
    try:
        process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
