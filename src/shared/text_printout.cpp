/*
 * Splits the caller's lines into pages of equal line count and draws one page at a time.
 * SetPrintParams must run first, as it sets the line height and lines per page; HasNextPage
 * compares with the last line PrintPage drew.
 */
#include "shared/text_printout.h"

#include <algorithm>

namespace quend {

const std::string* TextLines::At(int i) const {
  if (i < 0 || i >= Count()) return nullptr;
  const auto& line = lines_[static_cast<size_t>(i)];
  return line ? &*line : nullptr;
}

void TextPrintout::SetPrintParams(Canvas& canvas, Size pageSize) {
  canvas_ = &canvas;
  pageSize_ = pageSize;
  // A font without height would leave the page count undefined.
  lineHeight_ = std::max(canvas.TextHeight(), 1);
  linesPerPage_ = pageSize.height / lineHeight_;
}

int TextPrintout::PageCount() {
  return lines_.Count() / PerPage() + 1;
}

bool TextPrintout::HasNextPage(int) {
  return lines_.Count() - 1 > lastLine_;
}

void TextPrintout::PrintPage(Canvas& canvas, int page) {
  if (page < 1) return;
  const long long perPage = PerPage();
  // With 120 lines at 50 a page, page 3 covers 100 to 119; page 4 gets 120 to 119 and draws
  // nothing.
  const long long count = lines_.Count();
  const long long first = std::min(perPage * (page - 1), count);
  const long long last = std::min(perPage * page - 1, count - 1);
  firstLine_ = static_cast<int>(first);
  lastLine_ = static_cast<int>(last);
  for (int i = firstLine_; i <= lastLine_; ++i) {
    if (const std::string* line = lines_.At(i))
      canvas.Text(0, (i - firstLine_) * lineHeight_, *line);
  }
}

}  // namespace quend
