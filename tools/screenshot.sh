#!/bin/sh
# Draws the Tabscribe window, opened on the demo aliases (bin/aliases.ini,
# made by the build), into docs/window.png. Builds nothing itself.
#
#   tools/screenshot.sh [BIN_DIR] [OUTPUT_PNG]
#
# BIN_DIR defaults to build/bin, OUTPUT_PNG to docs/window.png. Runs on Qt's
# offscreen platform, or under xvfb-run when TABSCRIBE_SCREENSHOT_X11=1.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-"$root/build/bin"}
output=${2:-"$root/docs/window.png"}

if [ ! -x "$bin/tabscribe" ]; then
    echo "screenshot.sh: $bin/tabscribe not found; build with -DTABSCRIBE_GUI=ON first" >&2
    exit 1
fi
if [ ! -f "$bin/aliases.ini" ]; then
    echo "screenshot.sh: $bin/aliases.ini (the demo aliases) not found" >&2
    exit 1
fi

mkdir -p "$(dirname "$output")"
case $output in
    /*) ;;
    *) output="$(pwd)/$output" ;;
esac

# Qt keeps file dialog state under XDG_CONFIG_HOME: use a scratch folder so
# the picture never depends on, or changes, the user's configuration.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch"
export TABSCRIBE_ALIASES="$bin/aliases.ini"
export TABSCRIBE_SCREENSHOT="$output"
export LC_ALL=C.UTF-8
if [ "${TABSCRIBE_SCREENSHOT_X11:-0}" = 1 ]; then
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" "$bin/tabscribe"
else
    QT_QPA_PLATFORM=offscreen "$bin/tabscribe"
fi
echo "Wrote $output"
