#!/usr/bin/env bash
# sqlite_amalgamation.sh FOLDER: makes sqlite3.c and sqlite3.h in FOLDER from
# Debian's own source package of the SQLite the Linux build links (the
# version of libsqlite3-dev, with Debian's patches), for the Windows build.
# apt-get checks the downloaded files against the signed archive index; the
# folder keeps VERSION (the package version) and SHA256SUMS of the result,
# and a folder already made for this version is kept as it is.
# Needs root when the deb-src lines of the Debian archive are missing.
set -euo pipefail
out=$1
version=$(dpkg-query -W -f='${Version}' libsqlite3-dev)
if [ -f "$out/VERSION" ] && [ "$(cat "$out/VERSION")" = "$version" ] && [ -f "$out/sqlite3.c" ] \
   && (cd "$out" && sha256sum --quiet -c SHA256SUMS); then
  exit 0
fi

# The source index of the archive the binary packages come from.
if ! apt-get source --print-uris "sqlite3=$version" >/dev/null 2>&1; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "The Debian source index is missing; run as root, or add deb-src lines to apt's sources" >&2
    exit 1
  fi
  cat >/etc/apt/sources.list.d/tabscribe-debian-src.sources <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  apt-get update -qq
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get source -qq "sqlite3=$version" >/dev/null 2>&1) || {
  echo "apt-get source sqlite3=$version failed" >&2
  exit 1
}
src=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'sqlite3-*' | head -n1)
mkdir -p "$work/build"
(cd "$work/build" && "$src/configure" >/dev/null && make sqlite3.c >/dev/null)
mkdir -p "$out"
cp "$work/build/sqlite3.c" "$work/build/sqlite3.h" "$out/"
(cd "$out" && sha256sum sqlite3.c sqlite3.h >SHA256SUMS)
echo "$version" >"$out/VERSION"
echo "SQLite $(sed -n 's/^#define SQLITE_VERSION  *"\(.*\)"/\1/p' "$out/sqlite3.h") from Debian source package sqlite3 $version"
