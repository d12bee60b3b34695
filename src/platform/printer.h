#pragma once
// Printing: a printout answers the printer's questions and draws its pages; the printer runs the
// print dialog, the printer set-up and the abort dialog and spools the pages.
#include <functional>
#include <string>

#include "platform/canvas.h"

namespace quend {

class Dialog;

class Printout {
 public:
  virtual ~Printout() = default;

  // The document's name in the abort dialog and the print queue.
  virtual std::string Title() const = 0;
  // The printer's page before the pages are asked for: a canvas in the printer's default font
  // and the printable size in device units. The canvas stays valid until printing ends.
  virtual void SetPrintParams(Canvas& canvas, Size pageSize) = 0;
  // The number of pages the print dialog offers.
  virtual int PageCount() = 0;
  // Asked after each page: is there a page after this one?
  virtual bool HasNextPage(int page) = 0;
  // Draws page `page` (counted from 1) on the canvas.
  virtual void PrintPage(Canvas& canvas, int page) = 0;
};

enum class [[nodiscard]] PrintResult { kPrinted, kCancelled, kFailed };

// The message a printer shows when a printout could not be printed.
constexpr const char* kPrintFailedText = "\rDer Ausdruck konnte nicht gedruckt werden.";
constexpr const char* kPrintFailedCaption = "Quendelhof - Fehler";

class Printer {
 public:
  virtual ~Printer() = default;

  // Runs the print dialog over the parent window (nullptr: over the active window) and, when the
  // user confirms, prints with the abort dialog up. A failure has been told to the user.
  virtual PrintResult Print(Dialog* parent, Printout& printout) = 0;
  // The printer set-up: printer, paper and orientation of this printer's later printouts.
  // False when the user cancelled.
  virtual bool Setup(Dialog* parent) = 0;
};

// The page loop both backends run. Pages go from 1 while the printout has a next one, up to
// lastPage (0: no limit). Pages before firstPage are laid out on a silent canvas, so that a
// printout that keeps its place as it goes stays right; startPage(p) comes before each page that
// is drawn and ends the run when it answers false (aborted, or the printer failed). Returns the
// number of pages drawn, or -1 when startPage ended the run.
int RunPrintPages(Printout& printout, Canvas& canvas, int firstPage, int lastPage,
                  const std::function<bool(int page)>& startPage);

}  // namespace quend
