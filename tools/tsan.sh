#!/usr/bin/env bash
# Builds the core tests (test_core: the export run, the writers, the
# read-ahead and the write-behind threads) with ThreadSanitizer in
# build-tsan/ and runs them there. Passes only when every test passes and
# ThreadSanitizer reports nothing. The read-ahead runs every way: the golden
# cases and the literal case tables choose each mode themselves.
#
#   tools/tsan.sh [extra test_core arguments, e.g. --gtest_filter=ReadAhead.*]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-tsan

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTABSCRIBE_THREAD_SANITIZE=ON -DTABSCRIBE_GUI=OFF -DTABSCRIBE_BENCH=OFF >/dev/null
ninja -C "$build" test_core

# Any report ends the program with a failure.
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
"$build/bin/test_core" "$@"
