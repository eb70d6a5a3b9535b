#!/usr/bin/env bash
# Builds everything but the Qt window with AddressSanitizer and UBSan in
# build-asan/ and runs the test suite there, except the tests against
# database servers (ctest -LE engines). Passes only when every test passes.
#
#   tools/sanitize.sh [extra ctest arguments]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-asan

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTABSCRIBE_SANITIZE=ON -DTABSCRIBE_GUI=OFF >/dev/null
ninja -C "$build"

# glibc's setlocale keeps the names of composite locales it built with
# argz_add_sep for the rest of the process; LeakSanitizer reports them at exit.
suppressions=$build/lsan-suppressions.txt
printf 'leak:__argz_add_sep\nleak:libmdb.so\nleak:libglib-2.0.so\nleak:libodbc.so\n' >"$suppressions"

# Any sanitizer report ends the program with a failure, so ctest sees it.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$suppressions:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Left out: the real engines and ODBC servers, the Access files read through
# libmdb (not built with the sanitizers), and the test that runs the program
# under an address-space limit, which the sanitizers' shadow memory cannot
# live in.
ctest --test-dir "$build" -LE "engines|odbc" -E "access_export|AccessDriver|ABigBlobFitsInAFewTimesItsSize" \
  --output-on-failure -j 2 "$@"
