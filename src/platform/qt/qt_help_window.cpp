/*
 * Shows hypertext pages under a row of buttons, with the browser's own history driving them. The
 * constructor loads no page; ShowIndex sets the index page and brings the window forward, and
 * serves the contents button as well as outside callers.
 */
#include "platform/qt/qt_help_window.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace quend {

HelpWindow::HelpWindow(const QString& caption, QUrl index)
    : QWidget(nullptr, Qt::Window), index_(std::move(index)) {
  setObjectName(QStringLiteral("help"));
  setWindowTitle(caption);
  auto* contents = new QPushButton(QStringLiteral("&Inhalt"), this);
  back_ = new QPushButton(QStringLiteral("&Zur\u00FCck"), this);
  forward_ = new QPushButton(QStringLiteral("&Vorw\u00E4rts"), this);
  contents->setObjectName(QStringLiteral("index"));
  back_->setObjectName(QStringLiteral("back"));
  forward_->setObjectName(QStringLiteral("forward"));
  // No page has been visited yet, so there is nowhere to go; afterwards the browser's two
  // availability signals switch these buttons.
  back_->setEnabled(false);
  forward_->setEnabled(false);
  browser_ = new QTextBrowser(this);
  browser_->setOpenExternalLinks(true);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(contents);
  buttons->addWidget(back_);
  buttons->addWidget(forward_);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(browser_);
  resize(560, 480);

  connect(contents, &QPushButton::clicked, this, &HelpWindow::ShowIndex);
  connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
}

void HelpWindow::ShowIndex() {
  // Skipped while the index is already displayed, so that it stays as the reader left it.
  if (browser_->source() != index_) browser_->setSource(index_);
  show();
  // show() alone would not lift a window that is already open behind others.
  raise();
  activateWindow();
}

}  // namespace quend
