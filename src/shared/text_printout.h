#pragma once
// Plain-text printouts: the calling book composes the lines, the printout lays them one below the
// other, page after page, in the printer's default font.
#include <optional>
#include <string>
#include <vector>

#include "platform/printer.h"
#include "shared/file_result.h"

namespace quend {

// The text file through which a book's printout passes: one line a text line, ended by CR LF.
inline constexpr const char* kPrintFileName = "print.tmp";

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

// Writes the text into print.tmp at path, reads it back into lines (at most 255 characters a
// line) and removes the file again. print.tmp is always a fresh file of the program's own:
// whatever stands at path is removed first (a link is removed, never followed or written
// through) and the file is created exclusively, so that no other file is ever written. On
// failure lines is left empty and nothing of the program's stays at path.
FileResult PassThroughPrintFile(const std::string& path, const std::vector<std::string>& text,
                                TextLines& lines);

}  // namespace quend
