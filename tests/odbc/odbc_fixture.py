"""The torture content of the ODBC round trips: one table per source engine
with the engine's common column types, a row of ordinary values, a row of
NULLs, a row of extremes, a row of hostile texts and binary with NUL bytes,
and a row with a memo longer than one SQLGetData piece; a two-column index
and a descending index. Each column carries the kind of its values for
compare.py."""

import os
import sys
from decimal import Decimal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "engines"))

from fixture import Column, Table  # noqa: E402

# name, kind, scale, declared type per engine (None: not in that engine)
COLUMNS = [
    ("id", "int", 0, {"sqlite": "INTEGER PRIMARY KEY", "postgresql": "integer PRIMARY KEY", "mariadb": "INT PRIMARY KEY"}),
    ("small", "int", 0, {"sqlite": "SMALLINT", "postgresql": "smallint", "mariadb": "SMALLINT"}),
    ("big", "int", 0, {"sqlite": "BIGINT", "postgresql": "bigint", "mariadb": "BIGINT"}),
    ("price", "bcd", 2, {"sqlite": "NUMERIC(12,2)", "postgresql": "numeric(12,2)", "mariadb": "DECIMAL(12,2)"}),
    ("exact", "bcd", 6, {"postgresql": "numeric(30,6)", "mariadb": "DECIMAL(30,6)"}),
    ("ratio", "float", 0, {"sqlite": "DOUBLE", "postgresql": "double precision", "mariadb": "DOUBLE"}),
    ("flag", "bool", 0, {"sqlite": "BOOLEAN", "postgresql": "boolean"}),
    ("tiny", "int", 0, {"mariadb": "TINYINT"}),
    ("born", "date", 0, {"sqlite": "DATE", "postgresql": "date", "mariadb": "DATE"}),
    ("seen", "datetime", 0, {"sqlite": "TIMESTAMP", "postgresql": "timestamp(3)", "mariadb": "DATETIME(3)"}),
    ("at", "time", 0, {"sqlite": "TIME", "postgresql": "time(0)", "mariadb": "TIME"}),
    ("code", "fixed", 0, {"sqlite": "CHAR(5)", "postgresql": "char(5)", "mariadb": "CHAR(5)"}),
    ("name", "text", 0, {"sqlite": "VARCHAR(200)", "postgresql": "varchar(200)", "mariadb": "VARCHAR(200)"}),
    ("memo", "text", 0, {"sqlite": "TEXT", "postgresql": "text", "mariadb": "LONGTEXT"}),
    ("data", "bytes", 0, {"sqlite": "BLOB", "postgresql": "bytea", "mariadb": "LONGBLOB"}),
    ("short bin", "bytes", 0, {"mariadb": "VARBINARY(16)"}),
    ("uid", "fixed", 0, {"postgresql": "uuid"}),
]

HOSTILE = "O'Brien \"quoted\" back\\slash; -- /* */ tab\there cr\rlf\nCRLF\r\n Grüße 日本語 ÆØÅ 😀 end "
# Longer than several pieces of SQLGetData; few line breaks, which the
# SQLite dialect writes as char() terms of one expression.
LONG_MEMO = ("long line with ünïcödé and 'quotes' " * 3000) + "\r\nlast line 😀"

ROWS = [
    {"id": 1, "small": 12, "big": 1234567890123, "price": Decimal("1234.50"), "exact": Decimal("123456789012345678901234.123456"),
     "ratio": 0.1, "flag": True, "tiny": 127, "born": "2024-02-29", "seen": "2024-02-29 13:14:15.378", "at": "08:30:00",
     "code": "AB", "name": "plain", "memo": "one\ntwo", "data": b"\x00\x01\x02", "short bin": b"\x00ab",
     "uid": "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"},
    {"id": 2},
    {"id": 3, "small": -32768, "big": -9223372036854775808, "price": Decimal("-9999999999.99"),
     "exact": Decimal("-999999999999999999999999.999999"), "ratio": -1.5e300, "flag": False, "tiny": -128, "born": "1900-01-01",
     "seen": "1900-01-01 00:00:00.000", "at": "00:00:00", "code": "", "name": "", "memo": "", "data": b"",
     "short bin": b"", "uid": "00000000-0000-0000-0000-000000000000"},
    {"id": 4, "small": 32767, "big": 9223372036854775807, "price": Decimal("0.01"), "exact": Decimal("0.000001"),
     "ratio": 2.2250738585072014e-308, "flag": True, "born": "9999-12-31", "seen": "9999-12-31 23:59:59.999",
     "at": "23:59:59", "code": "'\"x;", "name": HOSTILE, "memo": HOSTILE * 3,
     "data": bytes(range(256)) + b"\x00\x00", "short bin": b"\x00\xff\x00\x27\x5c", "uid": None},
    {"id": 5, "memo": LONG_MEMO, "data": b"\x00" * 70000 + b"end", "name": "long values"},
]

INDEXES = [
    ("by_name_born", ["name", "born"], ""),
    ("by_big_desc", ["big"], "DESC"),
]


def columns_for(engine):
    return [(name, kind, scale, decls[engine]) for name, kind, scale, decls in COLUMNS if engine in decls]


def table_for(engine):
    cols = [Column(name, decl, kind, scale) for name, kind, scale, decl in columns_for(engine)]
    rows = [tuple(row.get(c.name) for c in cols) for row in ROWS]
    return Table("torture", cols, rows)


def _literal(engine, kind, value):
    if value is None:
        return "NULL"
    if kind == "bytes":
        if engine == "postgresql":
            return "'\\x" + value.hex() + "'::bytea"
        return "X'" + value.hex() + "'"
    if kind == "bool":
        if engine == "postgresql":
            return "TRUE" if value else "FALSE"
        return "1" if value else "0"
    if kind in ("int", "bcd"):
        return str(value)
    if kind == "float":
        return repr(value)
    text = str(value).replace("'", "''")
    return "'" + text + "'"


def quote(engine, name):
    if engine == "mariadb":
        return "`" + name.replace("`", "``") + "`"
    return '"' + name.replace('"', '""') + '"'


def script(engine):
    """The statements that create and fill the source table."""
    cols = columns_for(engine)
    lines = []
    if engine == "mariadb":
        lines.append("SET sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES');")
    lines.append("CREATE TABLE torture (" + ", ".join(f"{quote(engine, n)} {d}" for n, _, _, d in cols) + ");")
    for name, fields, direction in INDEXES:
        lines.append(f"CREATE INDEX {name} ON torture (" + ", ".join(
            f"{quote(engine, f)} {direction}".strip() for f in fields) + ");")
    for row in ROWS:
        values = ", ".join(_literal(engine, kind, row.get(name)) for name, kind, _, _ in cols)
        lines.append(f"INSERT INTO torture ({', '.join(quote(engine, n) for n, _, _, _ in cols)}) VALUES ({values});")
    return "\n".join(lines) + "\n"
