"""Canonical forms of values, at the precision the dialects' formats carry.

Both sides of the round trip pass through the same function: the value as
the source SQLite database holds it, and the value as the target engine gives
it back (already turned into a Python value by the engine's reader).

  int       the integer
  float     rounded to 15 significant digits (the script carries every
            digit the double needs, but not every engine's client prints
            them all back)
  currency  rounded to 15 significant digits, then to four decimal places
  bcd       the decimal rounded to the column's scale; without a scale, the
            decimal's value (trailing zeros do not count)
  number    rounded to 15 significant digits (a decimal that the target
            keeps as a double, as SQLite does)
  bool      0 or 1
  date      yyyy-mm-dd; a text that is no date stays as it is
  time      hh:mm:ss, rounded to the nearest second (the patterns have no
            millisecond specifier), 23:59:59.5 and later giving 00:00:00
  datetime  yyyy-mm-dd hh:mm:ss, rounded likewise into the next day, but
            never past 9999-12-31 23:59:59
  text      the exact characters
  fixed     the characters without trailing blanks (CHAR(n) semantics)
  bytes     the exact bytes
"""

import datetime
import re
from decimal import Decimal

_ISO_TIME = r"(\d{2}):(\d{2})(?::(\d{2})(?:\.(\d+))?)?"
_TIME = re.compile(_ISO_TIME + r"$")
_DATE = re.compile(r"(\d{4})-(\d{2})-(\d{2})(?:[ T]" + _ISO_TIME + r")?$")


def _valid_date(year, month, day):
    if not (1 <= year <= 9999 and 1 <= month <= 12 and day >= 1):
        return False
    leap = year % 4 == 0 and (year % 100 != 0 or year % 400 == 0)
    days = [31, 29 if leap else 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][month - 1]
    return day <= days


def _valid_time(hour, minute, second, fraction):
    if fraction and len(fraction) > 3 and fraction[3:].strip("0"):
        return False  # the reader refuses digits past milliseconds
    return hour < 24 and minute < 60 and second < 60


def _time_part(hour, minute, second, fraction):
    """(hh:mm:ss rounded to the nearest second, whether it went past midnight)."""
    hour, minute, second = int(hour), int(minute), int(second or 0)
    if not _valid_time(hour, minute, second, fraction):
        return None
    seconds = hour * 3600 + minute * 60 + second
    if fraction and int((fraction + "000")[:3]) >= 500:
        seconds += 1
    next_day = seconds == 86400
    seconds %= 86400
    return f"{seconds // 3600:02d}:{seconds // 60 % 60:02d}:{seconds % 60:02d}", next_day


def _date_text(text, with_time):
    match = _DATE.match(text)
    if not match:
        return text
    year, month, day = (int(g) for g in match.group(1, 2, 3))
    if not _valid_date(year, month, day):
        return text
    date = f"{year:04d}-{month:02d}-{day:02d}"
    if match.group(4) is None:
        return date + " 00:00:00" if with_time else date
    part = _time_part(*match.group(4, 5, 6, 7))
    if part is None:
        return text
    time, next_day = part
    if next_day and with_time:
        if (year, month, day) == (9999, 12, 31):
            return f"{date} 23:59:59"
        following = datetime.date(year, month, day) + datetime.timedelta(days=1)
        date = following.isoformat()
    return f"{date} {time}" if with_time else date


def _time_text(text):
    match = _TIME.match(text)
    if not match:
        return text
    part = _time_part(*match.groups())
    return text if part is None else part[0]


def _round15(value):
    value = float(value)
    if value == 0:
        return 0.0
    return float("%.15g" % value)


def _decimal(value):
    if isinstance(value, float):
        return Decimal(repr(value))
    return Decimal(value)


def canonical(kind, value, scale=0):
    if value is None:
        return None
    if kind == "int":
        return int(value)
    if kind == "float":
        return _round15(value)
    if kind == "currency":
        return Decimal(repr(_round15(value))).quantize(Decimal("0.0001"))
    if kind == "bcd" and scale is None:
        return _decimal(value).normalize() + 0
    if kind == "bcd":
        return _decimal(value).quantize(Decimal(1).scaleb(-scale))
    if kind == "number":
        return _round15(value)
    if kind == "bool":
        return int(value)
    if kind == "date":
        return _date_text(str(value), with_time=False)
    if kind == "time":
        return _time_text(str(value))
    if kind == "datetime":
        return _date_text(str(value), with_time=True)
    if kind == "text":
        return str(value)
    if kind == "fixed":
        return str(value).rstrip(" ")
    if kind == "bytes":
        if isinstance(value, str):
            return value.encode("utf-8")
        if isinstance(value, int):
            return str(value).encode("ascii")
        return bytes(value)
    raise ValueError(f"unknown kind {kind}")


def canonical_row(columns, row):
    return tuple(canonical(c.kind, v, c.scale) for c, v in zip(columns, row))


def compare_rows(table, expected_rows, actual_rows):
    """Differences between two multisets of rows, as readable lines."""
    expected = [canonical_row(table.columns, r) for r in expected_rows]
    actual = [canonical_row(table.columns, r) for r in actual_rows]
    missing = list(expected)
    extra = []
    for row in actual:
        if row in missing:
            missing.remove(row)
        else:
            extra.append(row)
    problems = []
    for row in missing:
        problems.append(f"table {table.name!r}: row missing or changed: {_show(table, row)}")
    for row in extra:
        problems.append(f"table {table.name!r}: row arrived instead: {_show(table, row)}")
    if extra and missing:
        problems.extend(_column_differences(table, missing, extra))
    return problems


def _show(table, row):
    parts = []
    for column, value in zip(table.columns, row):
        text = repr(value)
        if len(text) > 80:
            text = text[:77] + "..."
        parts.append(f"{column.name}={text}")
    return "(" + ", ".join(parts) + ")"


def _column_differences(table, missing, extra):
    """Pairs rows by their first column and names the fields that differ."""
    lines = []
    for want in missing:
        for got in extra:
            if want[0] != got[0]:
                continue
            for column, a, b in zip(table.columns, want, got):
                if a != b:
                    lines.append(f"  {table.name!r} row {want[0]!r}, field {column.name!r}: "
                                 f"sent {_clip(a)}, arrived {_clip(b)}")
    return lines


def _clip(value):
    text = repr(value)
    return text if len(text) <= 200 else text[:197] + "..."
