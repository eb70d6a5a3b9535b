"""The torture fixture: a real SQLite database holding every field type the
SQLite driver maps, the values that break careless scripts, hostile table and
field names, and a table named victim that those names try to drop.

Each column carries the kind of value it holds, which decides how values are
compared after the round trip (see compare.py)."""

import sqlite3
from dataclasses import dataclass, field


@dataclass
class Column:
    name: str
    declared: str  # the declared SQLite type; "" for a column without type
    kind: str      # int float currency bcd bool date time datetime text fixed bytes
    scale: int = 0  # decimal places of a bcd column


@dataclass
class Table:
    name: str
    columns: list
    rows: list
    indexes: list = field(default_factory=list)  # CREATE INDEX statements
    engines: tuple = ()  # only for these engines; empty: every engine
    primary_key: str = ""  # a table constraint, e.g. PRIMARY KEY ("a", "b")


def quote(name):
    return '"' + name.replace('"', '""') + '"'


# Text that breaks statements, comments, clients and escapes.
NASTY_SHORT = [
    "",
    "O'Brien",
    'say "hi"',
    "back\\slash \\' \\n \\\\",
    "semi; colon -- dash /* open",
    "close */ and # hash",
    "tab\there",
    "cr\rlf\nlf-cr\n\r",
    "Grüße, 日本語, ÆØÅ, emoji 😀",
    "' OR 1=1; --",
    "\\'); DROP TABLE victim; --",
    "end with blank ",
    ":var :'var' :\"var\" $(sqlcmd) &define",
    "%HEX% %FS% \\x41",
]

NASTY_MEMO = "\n".join([
    "first line",
    "'); DROP TABLE victim; --",
    "\\'); DROP TABLE victim; --",
    "*/ DROP TABLE victim; /*",
    "\\.",
    ".quit",
    "\\q",
    "\\g",
    "delimiter //",
    "GO",
    "",
    "E'\\\\' and $$dollar$$ quoting",
    "NUL-free but \x01\x02\x1f control characters",
    "Zeilenende\n\nmit Leerzeile\r ",
    "\rCR first\n\rand again\r",
]) + "x" * 5000


def torture_table():
    columns = [
        Column("id", "INTEGER PRIMARY KEY AUTOINCREMENT", "int"),
        Column("small int", "SMALLINT", "int"),
        Column("tiny", "TINYINT", "int"),
        Column("order", "INTEGER", "int"),
        Column("Medium", "MEDIUMINT", "int"),
        Column("big", "BIGINT", "int"),
        Column("int8", "INT8", "int"),
        Column("select", "REAL", "float"),
        Column("double", "DOUBLE", "float"),
        Column("dp", "DOUBLE PRECISION", "float"),
        Column("fl", "FLOAT", "float"),
        Column("money", "MONEY", "currency"),
        Column("bcd", "NUMERIC(18,4)", "bcd", 4),
        Column("dec", "DECIMAL(10,2)", "bcd", 2),
        Column("flag", "BOOLEAN", "bool"),
        Column("bool2", "BOOL", "bool"),
        Column("date", "DATE", "date"),
        Column("time", "TIME", "time"),
        Column("stamp", "DATETIME", "datetime"),
        Column("ts", "TIMESTAMP", "datetime"),
        Column("user", "VARCHAR(60)", "text"),
        Column("nv", "NVARCHAR(40)", "text"),
        Column("fixed", "CHAR(8)", "fixed"),
        Column("memo", "TEXT", "text"),
        Column("clob", "CLOB", "text"),
        Column("bin", "BINARY(8)", "bytes"),
        Column("varbin", "VARBINARY(16)", "bytes"),
        Column("blob", "BLOB", "bytes"),
        Column("untyped", "", "bytes"),
        Column("it's \"quoted\"", "VARCHAR(20)", "text"),
    ]
    big_blob = bytes(range(256)) * 256
    rows = [
        # id, small, tiny, order, medium, big, int8, select, double, dp, fl,
        # money, bcd, dec, flag, bool2, date, time, stamp, ts,
        # user, nv, fixed, memo, clob, bin, varbin, blob, untyped, quoted
        (1, -32768, -128, -2147483648, -8388608, -9223372036854775808, -9223372036854775807,
         1.23456789012345, -9.87654321098765e-300, 1.79769313486231e308, 2.2250738585072e-308,
         -92233720368.4775, -99999999999.9999, -12345678.91, 1, 0,
         "0001-01-01", "00:00:00", "0001-01-01 00:00:00", "1899-12-30 00:00:00",
         NASTY_SHORT[0], NASTY_SHORT[1], "", NASTY_MEMO, NASTY_SHORT[2],
         b"\x00\x01\x02\xff\x00\x00\x00\x00", b"", big_blob, b"\x00untyped\x00", "It's"),
        (2, 32767, 127, 2147483647, 8388607, 9223372036854775807, 0,
         -0.000123456789012345, 1e-300, -1.79769313486231e308, 123456789012345.0,
         92233720368.4775, 99999999999.9999, 99999999.99, 0, 1,
         "1850-03-01", "23:59:59", "2100-12-31 23:59:59", "2038-01-19 03:14:08",
         NASTY_SHORT[3], NASTY_SHORT[4], "abcdefgh", "\n", NASTY_SHORT[5],
         b"\x00" * 8, b"\x00", b"", "text in an untyped column", 'say "x"'),
        (3, 0, 0, 0, 0, 1, -1,
         0.1, 1e15, 1e-5, 100.0,
         0.0001, 1234.5678, 0.01, 1, 1,
         "1899-12-30", "12:34:56.789", "1970-01-01T00:00:00", "2000-01-01",
         NASTY_SHORT[6], NASTY_SHORT[7], "äöü", "", NASTY_SHORT[8],
         b"'\\\";--\r\n", b"\x00\xff\x27\x5c\x22\x0d\x0a\x00", b"\x00\x00", b"", "semi;colon"),
        (4, -1, 1, 42, -42, 4294967296, -4294967297,
         -2.5e-7, 6.02214076e23, -1.60217663e-19, 9007199254740993.0,
         -0.0001, 0, 0, 0, 0,
         "2100-02-28", "07:08:09", "2024-02-29 12:00:00.5", "1752-09-02 13:14:15",
         NASTY_SHORT[9], NASTY_SHORT[10], "end ", NASTY_SHORT[11], NASTY_SHORT[12],
         bytes(range(248, 256)), bytes(range(16)), b"\\x41'", b"\\", ""),
        (5, None, None, None, None, None, None,
         None, None, None, None,
         None, None, None, None, None,
         None, None, None, None,
         None, None, None, None, None,
         None, None, None, None, None),
        (6, 1, 2, 3, 4, 5, 6,
         0.0, -0.0, 3.14159265358979, -1e-100,
         12.5, 12345678901234.5678, 0.5, None, 0,
         "9999-12-31", "13:00", "9999-12-31 23:59:59", "1900-01-01 00:00:01",
         NASTY_SHORT[13], "", "x", "only one line", "",
         b"ABCDEFGH", b"\xff" * 16, bytes([0]) * 1000, 12345, None),
        (7, None, None, None, None, None, None,
         None, None, None, None,
         None, 42, None, None, None,
         "2038-01-20", None, "2038-01-19 03:14:07", None,
         "Zeile1\nZeile2", None, None, None, None,
         None, None, None, None, None),
    ]
    indexes = [
        'CREATE UNIQUE INDEX "user idx" ON "Torture Test" ("user")',
        'CREATE INDEX "select" ON "Torture Test" ("order", "date")',
    ]
    return Table("Torture Test", columns, rows, indexes)


def names_table():
    columns = [
        Column("key", "INTEGER", "int"),
        Column("first name", "VARCHAR(30)", "text"),
        Column("it's", "VARCHAR(30)", "text"),
        Column('say "hi"', "VARCHAR(30)", "text"),
        Column("a;b", "INTEGER", "int"),
        Column("x--y", "INTEGER", "int"),
        Column("über", "VARCHAR(10)", "text"),
        Column("1st", "INTEGER", "int"),
        Column("CamelCase", "INTEGER", "int"),
        Column("user_$1", "INTEGER", "int"),
    ]
    rows = [
        (1, "Ann", "a", "b", 1, 2, "ü", 3, 4, 5),
        (2, "ann", "c", "d", 6, 7, "Ü", 8, 9, 10),
        (2, "Bob", None, None, None, None, None, None, None, None),
    ]
    return Table("order", columns, rows, primary_key='PRIMARY KEY ("key", "first name")')


HOSTILE_TABLES = [
    'x"; DROP TABLE victim; --',
    "x`; DROP TABLE victim; --",
    "x]; DROP TABLE victim; --",
    "x'); DROP TABLE victim; --",
    "*/ DROP TABLE victim; /*",
]


def hostile_tables():
    tables = []
    for number, name in enumerate(HOSTILE_TABLES, start=1):
        columns = [
            Column("id", "INTEGER", "int"),
            Column("a`b]c", "VARCHAR(30)", "text"),
            Column('q"; DROP TABLE victim; --', "VARCHAR(30)", "text"),
            Column("*/ DROP TABLE victim; /*", "INTEGER", "int"),
            Column("x'); DROP TABLE victim; --", "INTEGER", "int"),
        ]
        rows = [(number, "a`b]c", "'); DROP TABLE victim; --", 1, 2)]
        tables.append(Table(name, columns, rows,
                            [f'CREATE INDEX {quote("ix " + str(number) + " a`b]c")} ON {quote(name)} ("a`b]c")']))
    return tables


def victim_table():
    columns = [Column("id", "INTEGER", "int"), Column("name", "VARCHAR(20)", "text")]
    return Table("victim", columns, [(1, "still here"), (2, "me too")])


def loose_dates_table():
    """Texts in date columns that are no dates: written as they stand, between
    the date-time delimiters. Only a target that stores any text in a date
    column (SQLite) can take them."""
    columns = [
        Column("id", "INTEGER", "int"),
        Column("d", "DATE", "date"),
        Column("t", "TIME", "time"),
        Column("dt", "DATETIME", "datetime"),
    ]
    rows = [
        (1, "not a date", "25:00:00", "2024-13-45 99:99:99"),
        (2, "x'); DROP TABLE victim; --", "12:00:00.1234", "2020/01/02"),
        (3, "", "noon", "'"),
    ]
    return Table("loose dates", columns, rows, engines=("sqlite",))


def line_ends_table():
    """A carriage return directly before a line feed inside a value."""
    columns = [
        Column("id", "INTEGER", "int"),
        Column("short", "VARCHAR(20)", "text"),
        Column("memo", "TEXT", "text"),
    ]
    rows = [
        (1, "a\r\nb", "line 1\r\nline 2\r\n"),
        (2, "\r\n", "\r\r\n\r\n\n"),
    ]
    return Table("line ends", columns, rows)


def long_values_table():
    """Values past the limits of one literal: 100,000 CR LF pairs, a memo of
    1,009 carriage returns in 56 KB, text longer than a literal of some
    targets may be, and a binary value of 200,000 bytes."""
    columns = [
        Column("id", "INTEGER", "int"),
        Column("short", "VARCHAR(20)", "text"),
        Column("memo", "TEXT", "text"),
        Column("data", "BLOB", "bytes"),
    ]
    crs = "".join(f"line {n:04d} of a memo with many line ends" + ("\r\n" if n % 2 else "\r")
                  for n in range(1009))
    crs += "z" * (56864 - len(crs))
    rows = [
        (1, "a\rb\r\nc", "x\r\n" * 100000, bytes(range(256)) * 800),
        (2, "\r", crs, b"\r\n"),
        (3, "it's", "\u00e9'" * 40000, None),
        (4, None, "\U0001F600" * 20000 + "\r", bytes(70000)),
    ]
    return Table("long values", columns, rows)


# The parts of the fixture, each a test of its own.
PARTS = {
    "torture": lambda: [torture_table(), names_table(), victim_table()] + hostile_tables() + [loose_dates_table()],
    "crlf": lambda: [line_ends_table()],
    "long": lambda: [long_values_table()],
}


def fixture_tables(engine, part="torture"):
    return [t for t in PARTS[part]() if not t.engines or engine in t.engines]


def create_source(path, tables):
    """Writes the tables into a new SQLite database at path."""
    connection = sqlite3.connect(path)
    try:
        for table in tables:
            definitions = [f"{quote(c.name)} {c.declared}".rstrip() for c in table.columns]
            if table.primary_key:
                definitions.append(table.primary_key)
            connection.execute(f"CREATE TABLE {quote(table.name)} ({', '.join(definitions)})")
            marks = ", ".join("?" for _ in table.columns)
            connection.executemany(f"INSERT INTO {quote(table.name)} VALUES ({marks})", table.rows)
            for statement in table.indexes:
                connection.execute(statement)
        connection.commit()
    finally:
        connection.close()


def read_source(path, table):
    """The rows as SQLite holds them (after its type affinity), in column order."""
    connection = sqlite3.connect(path)
    try:
        names = ", ".join(quote(c.name) for c in table.columns)
        return connection.execute(f"SELECT {names} FROM {quote(table.name)}").fetchall()
    finally:
        connection.close()
