#!/bin/sh
# Builds the fuzz targets with clang's libFuzzer into $1 (default build/fuzz):
#   fuzz/build.sh && build/fuzz/dav_answers_fuzz -max_total_time=3600 build/fuzz/corpus
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/fuzz}
mkdir -p "$out/corpus"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I"$root/src" \
  "$root/fuzz/dav_answers_fuzz.cpp" "$root/src/shared/dav_client.cpp" "$root/src/shared/xml_tree.cpp" \
  "$root/src/shared/sync_shadow.cpp" "$root/src/shared/save_file.cpp" "$root/src/shared/file_calls.cpp" \
  "$root/src/platform/http_client.cpp" -o "$out/dav_answers_fuzz"
