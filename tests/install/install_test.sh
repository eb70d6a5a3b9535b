#!/usr/bin/env bash
# install_test.sh BUILD-DIR GUI(0|1) MAN(0|1)
# Installs the build into a temporary prefix and checks what an installation
# must give: the files in their places, the installed tabscribe-cli writing
# the same demo scripts as the one in the build folder, from the installed
# dialects and aliases.ini, wherever the prefix is moved; the man page made
# from --help naming every option; the bash completion offering options,
# aliases and targets.
set -uo pipefail
build=$1 gui=$2 man=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 \
  || { cat "$work/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }

expected=(bin/tabscribe-cli share/tabscribe/aliases.ini share/tabscribe/demo/shop.db
  share/tabscribe/demo/legacy/CUSTOMER.DB share/tabscribe/demo/legacy/PARTS.DBF
  share/bash-completion/completions/tabscribe-cli)
for dialect in "$build"/bin/*.SDF; do
  expected+=("share/tabscribe/$(basename "$dialect")")
done
((gui)) && expected+=(bin/tabscribe share/applications/tabscribe.desktop
  share/icons/hicolor/scalable/apps/tabscribe.svg)
((man)) && expected+=(share/man/man1/tabscribe-cli.1.gz)
for file in "${expected[@]}"; do
  [ -f "$work/prefix/$file" ] || fail "not installed: $file"
done
# Nothing beside the programs in bin/: the data lies in share/tabscribe.
extra=$(cd "$work/prefix/bin" && ls | grep -v -x -e tabscribe-cli -e tabscribe)
[ -z "$extra" ] || fail "bin/ holds more than the programs: $extra"

# The programs read no user file here and no alias file from the environment.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
unset TABSCRIBE_ALIASES
mkdir -p "$HOME"

# The same scripts as the build folder's program with the build folder's
# dialects and aliases, from any folder, also once the prefix is moved.
built=$build/bin/tabscribe-cli
for alias in DEMO LEGACY; do
  "$built" --alias "$alias" --target PostgreSQL --drop --data --blob --not-null -q -o "$work/$alias.built.sql" \
    || fail "the build folder's program cannot export $alias"
done
check_prefix() {
  local prefix=$1 cli=$1/bin/tabscribe-cli
  [ "$("$cli" --list-targets)" = "$("$built" --list-targets)" ] || fail "$prefix: other targets than the build's"
  [ "$("$cli" --list-aliases)" = "$(printf 'DEMO\nLEGACY')" ] || fail "$prefix: aliases $("$cli" --list-aliases | tr '\n' ' ')"
  local alias
  for alias in DEMO LEGACY; do
    (cd "$work" && "$cli" --alias "$alias" --target postgresql --drop --data --blob --not-null -q -o "$alias.sql") \
      || { fail "$prefix: export of $alias failed"; continue; }
    cmp -s "$work/$alias.sql" "$work/$alias.built.sql" || fail "$prefix: the $alias script differs from the build's"
    rm -f "$work/$alias.sql"
  done
}
check_prefix "$work/prefix"
mv "$work/prefix" "$work/moved"
check_prefix "$work/moved"
grep -qE '^(INSERT INTO|COPY )' "$work/DEMO.built.sql" || fail "the DEMO script holds no data"

if ((man)); then
  page=$(gzip -dc "$work/moved/share/man/man1/tabscribe-cli.1.gz")
  grep -q '^\.TH TABSCRIBE-CLI "1"' <<<"$page" || fail "the man page has no title line"
  grep -q '^\.SH EXAMPLES' <<<"$page" || fail "the man page has no examples"
  for option in $("$built" --help | grep -o -e '--[a-z][a-z-]*' | sort -u); do
    grep -q -F -e "${option//-/\\-}" <<<"$page" || fail "the man page does not name $option"
  done
fi

if ((gui)) && command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/moved/share/applications/tabscribe.desktop" || fail "the desktop entry is not valid"
fi

# The completion, as bash runs it for the word under the cursor.
complete_line() {
  PATH="$work/moved/bin:$PATH" bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE}
    _tabscribe_cli tabscribe-cli "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
    printf "%s\n" "${COMPREPLY[@]}"' complete "$work/moved/share/bash-completion/completions/tabscribe-cli" "$@"
}
if [ -f /usr/share/bash-completion/bash_completion ]; then
  printf '[ONLY_HERE]\nDRIVER=SQLITE\nPATH=none.db\n' >"$work/mine.ini"
  # Each case: the words before the cursor ^ the word under it | what is offered.
  cases=(
    "--alias^|DEMO LEGACY"
    "--alias^L|LEGACY"
    "--aliases $work/mine.ini --alias^|ONLY_HERE"
    "--target^post|PostgreSQL"
    "--target^micro|Microsoft\\ SQL\\ Server"
    "--on-error^s|skip-record stop"
    "^--list-a|--list-aliases"
    "--alias DEMO^--no-ind|--no-indexes"
  )
  for entry in "${cases[@]}"; do
    line=${entry%%|*} offered=${entry#*|}
    read -r -a words <<<"${line%%^*}"
    got=$(complete_line tabscribe-cli "${words[@]}" "${line#*^}" | sort | tr '\n' ' ')
    [ "$got" = "$offered " ] || fail "completing '$line' gave '$got', not '$offered'"
  done
else
  fail "bash-completion is not installed (TEST_PACKAGES of ./run)"
fi

((failures == 0)) || { echo "$failures failure(s)" >&2; exit 1; }
echo "install layout: all checks passed"
