"""The statements of a generated script, with the lines each one covers and
the table it acts on, so that an engine's error (which names a line) can be
told by statement and by table.

Quotes ('', "", ``), comments (/* */, --) and, for Firebird's isql,
SET TERM are followed; with backslash escapes (MySQL) a backslash takes the
next character into the string."""

import dataclasses
import re


@dataclasses.dataclass
class Statement:
    first_line: int
    last_line: int
    text: str
    table: str  # the table it acts on, as the script names it (unquoted); "" if none

    def head(self, length=100):
        line = " ".join(self.text.split())
        return line if len(line) <= length else line[:length - 3] + "..."


_NAME = r'("(?:[^"]|"")*"|`(?:[^`]|``)*`|\[[^\]]*\]|[^\s(;,]+)'
_TABLE_FORMS = [
    re.compile(r"^(?:RE)?CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?" + _NAME, re.I),
    re.compile(r"^DROP\s+TABLE\s+(?:IF\s+EXISTS\s+)?" + _NAME, re.I),
    re.compile(r"^INSERT\s+INTO\s+" + _NAME, re.I),
    re.compile(r"^ALTER\s+TABLE\s+" + _NAME, re.I),
    re.compile(r"^CREATE\s+(?:UNIQUE\s+)?(?:(?:ASC|ASCENDING|DESC|DESCENDING)\s+)?INDEX\s+" + _NAME + r"\s+ON\s+" + _NAME,
               re.I),
    # EXECUTE BLOCK and the like: the first quoted DROP TABLE inside it.
    re.compile(r"DROP\s+TABLE\s+(?:IF\s+EXISTS\s+)?" + _NAME, re.I),
]


def unquote(name):
    if len(name) >= 2 and name[0] in '"`[':
        closing = {'"': '"', "`": "`", "[": "]"}[name[0]]
        inner = name[1:-1]
        return inner if closing == "]" else inner.replace(closing * 2, closing)
    return name


def table_of(text):
    body = text.strip()
    for form in _TABLE_FORMS:
        match = form.search(body) if form is _TABLE_FORMS[-1] else form.match(body)
        if match:
            return unquote(match.group(match.lastindex)).replace("''", "'")
    return ""


def split(script_text, backslash_escapes=False):
    """The statements of a script, in order."""
    statements = []
    terminator = ";"
    i, n, line = 0, len(script_text), 1
    start, start_line, state = None, None, None
    text = script_text
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
        if state == "'":
            if backslash_escapes and c == "\\":
                if i + 1 < n and text[i + 1] == "\n":
                    line += 1
                i += 2
                continue
            if c == "'":
                state = None
        elif state in ('"', "`"):
            if c == state:
                state = None
        elif state == "/*":
            if text.startswith("*/", i):
                state = None
                i += 1
        elif state == "--":
            if c == "\n":
                state = None
        elif text.startswith("/*", i):
            state = "/*"
            i += 1
        elif text.startswith("--", i):
            state = "--"
        elif start is None and c.isspace():
            pass
        else:
            if start is None:
                start, start_line = i, line
            if c in "'\"`":
                state = c
            elif text.startswith(terminator, i):
                body = text[start:i]
                set_term = re.match(r"\s*SET\s+TERM\s+(\S+)\s*$", body, re.I)
                if set_term:
                    terminator = set_term.group(1)
                else:
                    statements.append(Statement(start_line, line, body, table_of(body)))
                i += len(terminator)
                start = None
                continue
        i += 1
    if start is not None and text[start:].strip():
        statements.append(Statement(start_line, line, text[start:], table_of(text[start:])))
    return statements


def statement_at(statements, line):
    """The statement that covers the line; for a line between statements (or
    N + 0.5, "after line N"), the next statement."""
    for statement in statements:
        if statement.first_line <= line <= statement.last_line:
            return statement
        if statement.first_line > line:
            return statement
    return None
