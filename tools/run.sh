#!/usr/bin/env bash
# Installs what is missing, builds the program and its distribution folder, and sets it up the
# way the installer does: the program files are expanded from the distribution folder into
# ~/Quend by the installer's own code, each put in place by a rename, so a copy that is still
# running keeps its own; the data files beside them are never touched. The program group's
# menu entry and icons are made as install makes them. Then the program starts from there.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

quend_install_missing
build="$QUEND_ROOT/build/release"
quend_build "$build" Release -DQUEND_BENCH=OFF -- quend_dist quend_setup

prog="${HOME:?}/Quend"
mkdir -p "$prog"

# Data files of an earlier set-up inside the checkout are copied over once, while ~/Quend has
# none of its own.
old="$QUEND_ROOT/programm"
if [ -d "$old" ] && ! ls "$prog"/*.dat >/dev/null 2>&1 && ls "$old"/*.dat >/dev/null 2>&1; then
  echo "Übernehme die Datendateien aus $old nach $prog"
  for f in "$old"/*.dat "$old"/*.bak "$old"/quend.txt; do
    [ -f "$f" ] && cp -p "$f" "$prog/"
  done
fi

"$build/bin/quend-setup" "$build/dist" "$prog"
echo "Verteilungsordner mit dem Installationsprogramm: $build/dist/"
echo "Quendelhof ist in $prog eingerichtet und steht im Anwendungsmenü."

cd "$prog"
exec "$prog/quend"
