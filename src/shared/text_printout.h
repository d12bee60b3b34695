#pragma once
// Plain-text printouts: the calling book composes the lines, the printout lays them one below the
// other, page after page, in the printer's default font.
#include <optional>
#include <string>
#include <vector>

#include "platform/printer.h"

namespace quend {

// The lines of a printout, each owned by the collection; a slot may be empty.
class TextLines {
 public:
  TextLines() { lines_.reserve(kInitialRoom); }

  void Add(std::string line) { lines_.emplace_back(std::move(line)); }
  void AddEmpty() { lines_.emplace_back(std::nullopt); }
  int Count() const { return static_cast<int>(lines_.size()); }
  // nullptr for an empty slot and for an index outside the collection.
  const std::string* At(int i) const;

 private:
  static constexpr size_t kInitialRoom = 100;
  std::vector<std::optional<std::string>> lines_;
};

class TextPrintout : public Printout {
 public:
  // The lines stay the caller's and must outlive the printout.
  TextPrintout(std::string title, const TextLines& lines)
      : title_(std::move(title)), lines_(lines) {}

  std::string Title() const override { return title_; }
  void SetPrintParams(Canvas& canvas, Size pageSize) override;
  int PageCount() override;
  bool HasNextPage(int page) override;
  void PrintPage(Canvas& canvas, int page) override;

  int LineHeight() const { return lineHeight_; }
  int LinesPerPage() const { return linesPerPage_; }
  int FirstLine() const { return firstLine_; }
  int LastLine() const { return lastLine_; }

 private:
  // A page holds at least one line, whatever the font and the paper say.
  int PerPage() const { return linesPerPage_ > 0 ? linesPerPage_ : 1; }

  std::string title_;
  const TextLines& lines_;
  Canvas* canvas_ = nullptr;
  Size pageSize_;
  int lineHeight_ = 0;
  int linesPerPage_ = 0;
  int firstLine_ = 0;
  int lastLine_ = 0;
};

}  // namespace quend
