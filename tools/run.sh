#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it from the program directory
# "programm" of this checkout. The data files live there and survive every rebuild.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

quend_install_missing
quend_build "$QUEND_ROOT/build/release" Release -DQUEND_BENCH=OFF -- quend quend_bundles

prog="$QUEND_ROOT/programm"
mkdir -p "$prog"
# Only the program's own files are copied; the data files beside them are never touched. A
# changed file is put in place by a rename, so a copy of the program that is still running keeps
# its own.
for f in "$QUEND_ROOT"/build/release/programm/*; do
  [ -f "$f" ] || continue
  name="$(basename "$f")"
  if ! cmp -s "$f" "$prog/$name"; then
    cp -p "$f" "$prog/.$name.new"
    mv -f "$prog/.$name.new" "$prog/$name"
  fi
done
cd "$prog"
exec "$prog/quend"
