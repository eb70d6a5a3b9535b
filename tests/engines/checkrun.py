"""The frame of a check script: a scratch folder for its databases and
scripts, removed at the end (also when a signal stops the check) unless
kept, the problems printed one per line, and the exit status."""

import os
import shutil
import signal
import tempfile

from engines import EngineError


def _stop_on_signal(number, _frame):
    raise SystemExit(f"stopped by signal {number}")


def run_check(title, prefix, keep, check, mode=None):
    """Runs check(folder), which returns its problems (a list of lines) and
    the line to print when there are none, in a new scratch folder; an
    EngineError is one problem. Returns the exit status: 0 without
    problems, else 1."""
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, _stop_on_signal)
    folder = tempfile.mkdtemp(prefix=prefix)
    if mode is not None:
        os.chmod(folder, mode)
    try:
        problems, success = check(folder)
    except EngineError as error:
        problems, success = [str(error)], ""
    finally:
        if keep:
            print(f"kept {folder}")
        else:
            shutil.rmtree(folder, ignore_errors=True)
    if problems:
        print(f"{title}: {len(problems)} problem(s)")
        for line in problems:
            print(line)
        return 1
    print(f"{title}: {success}")
    return 0
