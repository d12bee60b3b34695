/*
 * Steps a printout through its pages in order, counting only those drawn.
 */
#include "platform/printer.h"

namespace quend {

int RunPrintPages(Printout& printout, Canvas& canvas, int firstPage, int lastPage,
                  const std::function<bool(int page)>& startPage) {
  SilentCanvas silent(canvas);
  int drawn = 0;
  // Range 3 to 4 of a long printout: 1 and 2 run silent, result 2.
  for (int page = 1; lastPage <= 0 || page <= lastPage; ++page) {
    if (page >= firstPage) {
      if (!startPage(page)) return -1;
      printout.PrintPage(canvas, page);
      ++drawn;
    } else {
      printout.PrintPage(silent, page);
    }
    if (!printout.HasNextPage(page)) break;
  }
  return drawn;
}

}  // namespace quend
