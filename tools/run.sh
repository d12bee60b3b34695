#!/usr/bin/env bash
# Installs what is missing, builds the program and sets it up the way the installer does: the
# program files go into ~/Quend and the program starts from there. Only the program's own files
# are put in place, each by a rename, so a copy that is still running keeps its own; the data
# files beside them are never touched.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

quend_install_missing
quend_build "$QUEND_ROOT/build/release" Release -DQUEND_BENCH=OFF -- quend quend_bundles feier

built="$QUEND_ROOT/build/release/programm"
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

put() {
  local from="$1" name="$2"
  if ! cmp -s "$from" "$prog/$name"; then
    cp -p "$from" "$prog/.$name.new"
    mv -f "$prog/.$name.new" "$prog/$name"
  fi
}
for name in quend libfeier.so bitmaps.rcc quend.hlp alarm.wav alarm2.wav; do
  put "$built/$name" "$name"
done
put "$QUEND_ROOT/resources/liesmich.txt" liesmich.txt

cd "$prog"
exec "$prog/quend"
