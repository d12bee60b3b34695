#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it from the program directory
# "programm" of this checkout. The data files live there and survive every rebuild.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

quend_install_missing
quend_build "$QUEND_ROOT/build/release" Release -DQUEND_BENCH=OFF -- quend quend_bundles

prog="$QUEND_ROOT/programm"
mkdir -p "$prog"
# Only the program's own files are copied; the data files beside them are never touched.
for f in "$QUEND_ROOT"/build/release/programm/*; do
  [ -f "$f" ] && cp -p -u "$f" "$prog/"
done
cd "$prog"
exec "$prog/quend"
