#pragma once
// The program's help window: German HTML pages from the help bundle, with links between them.
#include <QString>
#include <QUrl>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace quend {

// Where the index page lies inside the help bundle.
inline const QString kHelpIndexPage = QStringLiteral("/help/index.html");

class HelpWindow : public QWidget {
 public:
  HelpWindow(const QString& caption, QUrl index);
  void ShowIndex();
  QTextBrowser* browser() const { return browser_; }

 private:
  QUrl index_;
  QTextBrowser* browser_;
  QPushButton* back_;
  QPushButton* forward_;
};

}  // namespace quend
