#pragma once
// The main() of a benchmark that fills real widgets: the Qt platform (offscreen unless the
// environment names another) lives while the benchmarks run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "platform/qt/qt_platform.h"

namespace quend::bench {

inline int RunWithQt(int argc, char** argv, QtPlatform*& platform) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QtPlatform qt(argc, argv);
  platform = &qt;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  platform = nullptr;
  return 0;
}

}  // namespace quend::bench
