#!/usr/bin/env bash
# demo_packages_test.sh SOURCE-DIR
# ./run demo installs only the packages `./run packages demo` prints. Configures
# the source as ./run demo does (no tests, no benchmark) in a fresh folder and
# checks that every file or folder the configuration found (the cache's paths:
# compilers, libraries, headers, package configurations, programs) belongs to
# one of those packages or to what they depend on, or to an essential package.
# A find_package or find_program outside the tests' part that needs a test
# package (a database server, GoogleTest, mdbtools, ...) fails here.
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mapfile -t packages < <("$source_dir/run" packages demo)
((${#packages[@]})) || { echo "FAIL: ./run packages demo printed nothing" >&2; exit 1; }
cmake -S "$source_dir" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTABSCRIBE_TESTS=OFF -DTABSCRIBE_BENCH=OFF \
  >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; echo "FAIL: configure" >&2; exit 1; }

declare -A allowed
while read -r name; do allowed[$name]=1; done < <(
  apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
    --no-enhances "${packages[@]}" | grep -v -e '^ ' -e '^<'
  dpkg-query -W -f='${Package} ${Essential}\n' | awk '$2 == "yes" {print $1}')

# What is used when it is there and goes without: help2man (the man page), and
# EGL and GLU, which CMake's FindOpenGL looks for on Qt's behalf.
optional='HELP2MAN_PROGRAM|OPENGL_egl_LIBRARY|OPENGL_EGL_INCLUDE_DIR|OPENGL_glu_LIBRARY|OPENGL_GLU_INCLUDE_DIR'
failures=0 checked=0
while IFS= read -r path; do
  [[ $path == "$source_dir"* || $path == "$work"* ]] && continue
  [ -e "$path" ] || continue
  owners=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null)
  [ -n "$owners" ] || continue
  checked=$((checked + 1))
  ok=0
  for owner in $(sed 's/: .*//; s/,/ /g; s/:[a-z0-9]*//g' <<<"$owners"); do
    [ -n "${allowed[$owner]:-}" ] && ok=1
  done
  ((ok)) || { echo "FAIL: the configuration found $path, of $(sed 's/: .*//' <<<"$owners" | head -n 1), which ./run demo does not install" >&2; failures=$((failures + 1)); }
done < <(grep -v -E "^($optional):" "$work/build/CMakeCache.txt" | sed -n 's/^[A-Za-z_0-9-]*:[A-Z]*=//p' \
  | tr ';' '\n' | grep '^/' | sort -u)

((checked > 0)) || { echo "FAIL: no path of the configuration was checked" >&2; exit 1; }
((failures == 0)) || exit 1
echo "./run demo's packages: ${packages[*]}; $checked paths of the configuration come from them"
