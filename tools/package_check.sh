#!/usr/bin/env bash
# Installs out/tabscribe_*.deb with apt (as root, as CI runs), checks the
# installed programs from /usr/bin and removes the package again:
# - every library the programs link directly comes from a package the .deb
#   depends on, and it depends on no build or test package;
# - tabscribe-cli, run from /usr/bin in an empty folder with no alias file of
#   the user's, lists the demo aliases and exports DEMO with the installed
#   dialects as a SQLite script which, loaded with sqlite3, has every table of
#   the demo database with as many rows;
# - the window starts from /usr/bin (offscreen) and draws itself;
# - after apt remove nothing of it is left on the PATH.
#
#   tools/package_check.sh [DEB]   (default: the newest out/tabscribe_*.deb)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deb=${1:-$(ls -t "$root"/out/tabscribe_*.deb 2>/dev/null | head -n 1)}
[ -f "$deb" ] || { echo "No package: run ./run package first" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "Installing the package needs root" >&2; exit 1; }
work=$(mktemp -d)
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
cleanup() {
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq tabscribe >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for dev in -dev postgresql mariadb firebird libgtest; do
  [[ $depends != *"$dev"* ]] || fail "the package depends on a build or test package ($dev): $depends"
done

# depends_on PACKAGE: whether the package's Depends names it (alone or among alternatives).
depends_on() {
  local entry
  while IFS= read -r entry; do
    entry=${entry%%(*}
    entry=${entry// /}
    [ "$entry" = "$1" ] && return 0
  done < <(tr ',|' '\n\n' <<<"$depends")
  return 1
}

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; echo "FAIL: apt install" >&2; exit 1; }

for program in tabscribe-cli tabscribe; do
  [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program is not /usr/bin/$program on the PATH"
  # Each library the program names comes from a package the .deb depends on.
  for needed in $(objdump -p "/usr/bin/$program" | awk '$1 == "NEEDED" {print $2}'); do
    path=$(ldd "/usr/bin/$program" | awk -v lib="$needed" '$1 == lib {print $3}')
    owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -n 1 | cut -d: -f1)
    [ -z "$owner" ] && owner=$(dpkg -S "$path" 2>/dev/null | head -n 1 | cut -d: -f1)
    [ -n "$owner" ] && depends_on "$owner" \
      || fail "$program needs $needed ($path, package '${owner:-none}'), which the package does not depend on"
  done
done

# As a new user: an empty folder, no aliases of one's own.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
unset TABSCRIBE_ALIASES
mkdir -p "$HOME"
cd "$HOME"
aliases=$(/usr/bin/tabscribe-cli --list-aliases)
[ "$aliases" = "$(printf 'DEMO\nLEGACY')" ] || fail "aliases of the installed program: $aliases"
/usr/bin/tabscribe-cli --list-targets | grep -qx PostgreSQL || fail "PostgreSQL is not among the installed targets"
if /usr/bin/tabscribe-cli --alias DEMO --target SQLite --drop --data --blob --not-null -q -o shop.sql; then
  database=/usr/share/tabscribe/demo/shop.db
  tables=$(sqlite3 "$database" "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")
  [ -n "$tables" ] || fail "the installed demo database has no tables"
  # Loaded as a user loads it: every table arrives with every row.
  sqlite3 loaded.db <shop.sql >"$work/load.log" 2>&1 || fail "shop.sql does not load into SQLite: $(head -3 "$work/load.log")"
  for table in $tables; do
    rows=$(sqlite3 "$database" "SELECT COUNT(*) FROM \"$table\"")
    loaded=$(sqlite3 loaded.db "SELECT COUNT(*) FROM \"$table\"" 2>/dev/null || echo none)
    [ "$rows" = "$loaded" ] || fail "table $table: $loaded rows loaded from shop.sql, the demo database has $rows"
  done
  echo "Exported DEMO from /usr/bin and loaded it: $(wc -l <shop.sql) lines, tables $(echo $tables)"
else
  fail "tabscribe-cli --alias DEMO failed"
fi
/usr/bin/tabscribe-cli --alias LEGACY --target SQLite --data -q -o legacy.sql || fail "tabscribe-cli --alias LEGACY failed"

mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen TABSCRIBE_SCREENSHOT=$work/window.png timeout 60 /usr/bin/tabscribe \
  && [ -s "$work/window.png" ] || fail "the window did not start from /usr/bin"
[ -f /usr/share/man/man1/tabscribe-cli.1.gz ] || fail "no man page"

cd "$root"
apt-get remove -y -qq tabscribe >"$work/apt.log" 2>&1 || fail "apt remove"
[ ! -e /usr/bin/tabscribe-cli ] && [ ! -e /usr/share/tabscribe ] || fail "apt remove left files behind"

((failures == 0)) || { echo "$failures failure(s)" >&2; exit 1; }
echo "package check: $(basename "$deb") installs, runs from /usr/bin and goes again"
