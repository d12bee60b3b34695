#pragma once
// The printer object on Qt Print Support: Qt's print dialog (which also prints to a PDF file),
// its page set-up and an abort dialog, all in German.
#include <QDate>
#include <QFont>
#include <QString>
#include <memory>
#include <string>

#include "platform/printer.h"

class QPrinter;
class QWidget;

namespace quend {

class QtPlatform;

class QtPrinter : public Printer {
 public:
  explicit QtPrinter(QtPlatform& platform);
  ~QtPrinter() override;
  QtPrinter(const QtPrinter&) = delete;
  QtPrinter& operator=(const QtPrinter&) = delete;

  PrintResult Print(Dialog* parent, Printout& printout) override;
  bool Setup(Dialog* parent) override;

  // Prints into a PDF file without the print dialog (the abort dialog still shows); the printer
  // stays set to that file.
  PrintResult PrintToPdf(const std::string& path, Printout& printout);

  // The font a printout starts with: a fixed-pitch face, so that the columns the books make of
  // blanks line up.
  static QFont DefaultFont();
  // Made at its first use: looking the printers up costs start-up time for nothing.
  QPrinter& qprinter() const;

  // The folder a printout into a file goes to: the desktop's documents folder as xdg-user-dir
  // names it, else the home folder; with a trailing "/".
  static QString DocumentsDir();
  // The file a printout into a file is offered: its own name in that folder, one not taken yet
  // ("Bücherliste 2027-01-02.pdf", then "… (2).pdf").
  static QString OfferedFileName(const QString& dir, const std::string& title, const QDate& day);

 private:
  PrintResult PrintPages(QWidget* parent, Printout& printout, int firstPage, int lastPage);
  PrintResult Failed();
  // The print dialog's check before it prints: true when the chosen file may be written, after
  // asking before an existing one is replaced. Its messages belong to the dialog: Qt's modal
  // print dialog takes the input of every other window.
  bool FileMayBeWritten(QWidget* dialog, const QString& path);

  QtPlatform& platform_;
  mutable std::unique_ptr<QPrinter> printer_;
};

}  // namespace quend
