#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless.
# QUEND_SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer instead.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

quend_install_missing

if [ "${QUEND_SANITIZE:-0}" = 1 ]; then
  dir="$QUEND_ROOT/build/sanitize"
  quend_build "$dir" Debug -DQUEND_SANITIZE=ON -DQUEND_BENCH=OFF --
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
  export LSAN_OPTIONS="suppressions=$QUEND_ROOT/tools/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
  dir="$QUEND_ROOT/build/test"
  quend_build "$dir" Debug --
fi

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 300
