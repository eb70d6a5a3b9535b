#!/usr/bin/env bash
# Builds the libFuzzer targets of the Paradox and dBase readers and of the
# INI files (dialects, definitions) with clang
# (address and undefined-behaviour sanitizers) in build-fuzz/ and runs each
# for a bounded time on seed corpora:
#   - the regression fixtures (tests/paradox/fixtures, tests/dbase/fixtures),
#   - inputs made here, in a temporary folder, from the shared sample tables
#     and from the legacy demo tables (demo/legacy, our own writer);
#   - for the INI target: the shipped dialects and the golden cases' files.
#
#   tools/fuzz.sh [SECONDS]     seconds per fuzzer, default 60
#
# Exits non-zero when a fuzzer reports a crash, a sanitizer finding, a leak
# or a hang. The input that caused it is kept in build-fuzz/artifacts/;
# fuzz/README-paradox.txt, fuzz/README-dbase.txt and fuzz/README-ini.txt say
# how to turn it into a regression fixture.
set -euo pipefail

run_seconds=${1:-60}
if ! [[ $run_seconds =~ ^[0-9]+$ ]] || [ "$run_seconds" -lt 1 ]; then
  echo "usage: tools/fuzz.sh [SECONDS]" >&2
  exit 2
fi

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
samples=$(cd "$root/.." && pwd)/shared/samples

CC=${CC:-clang} CXX=${CXX:-clang++} cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABSCRIBE_FUZZ=ON -DTABSCRIBE_GUI=OFF -DTABSCRIBE_TESTS=OFF >/dev/null
ninja -C "$build" paradox_fuzz dbase_fuzz ini_fuzz make_legacy_shop

work=$(mktemp -d "${TMPDIR:-/tmp}/tabscribe-fuzz-XXXXXX")
trap 'rm -rf "$work"' EXIT

"$build/demo/legacy/make_legacy_shop" "$work/legacy"
# Seeds: each table bundled with its memo and index files (fuzz/make_seeds.py).
for format in paradox dbase; do
  /usr/bin/python3 "$root/fuzz/make_seeds.py" "$format" "$work/legacy" "$work/$format-seeds/legacy"
  if [ -d "$samples/$format" ]; then
    /usr/bin/python3 "$root/fuzz/make_seeds.py" "$format" "$samples/$format" "$work/$format-seeds/samples"
  fi
done

# run_fuzzer NAME SEED_DIR...: the first folder collects new inputs, the
# others are only read.
run_fuzzer() {
  local name=$1; shift
  local corpus=$work/$name-corpus artifacts=$build/artifacts/$name
  mkdir -p "$corpus" "$artifacts"
  echo "== $name: ${run_seconds}s, $(find "$@" -type f | wc -l) seed inputs"
  if "$build/bin/$name" "$corpus" "$@" -max_total_time="$run_seconds" -timeout=10 \
       -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
       -artifact_prefix="$artifacts/" >"$work/$name.log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/$name.log" || true
    return 0
  fi
  echo "!! $name found a problem; its report:" >&2
  grep -vE '^#[0-9]+' "$work/$name.log" | tail -n 60 >&2
  echo "!! inputs kept in $artifacts" >&2
  return 1
}

status=0
run_fuzzer paradox_fuzz "$root/tests/paradox/fixtures" "$work/paradox-seeds" || status=1
run_fuzzer dbase_fuzz "$root/tests/dbase/fixtures" "$work/dbase-seeds" || status=1
run_fuzzer ini_fuzz "$root/dialects" "$root/tests/cases" || status=1
if [ "$status" -eq 0 ]; then
  echo "fuzz.sh: no finding in ${run_seconds}s per fuzzer"
fi
exit "$status"
