// The file dialog of the Qt backend: Qt's own dialog in German, modal, a path back or nothing.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include "qt_test_env.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

using test::TestPlatform;
using test::WhenModal;

// Each test hands WhenModal a callback before calling ChooseFile, because the dialog has to be
// inspected and closed while that call is still running. The callback copies what it sees into
// locals, and the checks on them follow once ChooseFile has returned.
TEST(FileDialog, ASaveProposesItsNameInGermanAndGivesThePathBack) {
  test::TempDir dir;
  FileChoice choice;
  choice.save = true;
  choice.caption = "Kalender exportieren";
  choice.folder = dir.path();
  choice.suggestedName = "kalender.ics";
  choice.defaultSuffix = "ics";
  choice.filters = {{"iCalendar-Dateien", "*.ics"}};
  QString title, accept, typed;
  QStringList filters;
  WhenModal([&](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    // A failed ASSERT returns from this callback only, before the click that ends the dialog.
    ASSERT_NE(d, nullptr);
    title = d->windowTitle();
    filters = d->nameFilters();
    auto* box = d->findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    accept = box->button(QDialogButtonBox::Save) ? box->button(QDialogButtonBox::Save)->text()
                                                 : QString();
    // Qt's own widget dialog gives its name field this object name.
    auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    // Read before setText overwrites the proposal.
    typed = name->text();
    name->setText(QStringLiteral("termine"));  // the suffix is added
    box->button(QDialogButtonBox::Save)->click();
  });
  const std::string path = TestPlatform().ChooseFile(choice);
  EXPECT_EQ(title, QStringLiteral("Kalender exportieren"));
  EXPECT_EQ(typed, QStringLiteral("kalender.ics"));
  // One filter went in; the entry for all files is added on the way.
  EXPECT_EQ(filters, (QStringList{QStringLiteral("iCalendar-Dateien (*.ics)"),
                                  QStringLiteral("Alle Dateien (*)")}));
  // Dropping the mnemonic mark lets "&Speichern" match too.
  EXPECT_EQ(QString(accept).remove(QLatin1Char('&')), QStringLiteral("Speichern"));  // German
  EXPECT_EQ(path, dir.File("termine.ics"));
}

TEST(FileDialog, ACancelledChoiceGivesNothing) {
  FileChoice choice;
  choice.caption = "Kalender importieren";
  WhenModal([&](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(d, nullptr);
    // With save left unset, the dialog accepts only a file that exists.
    EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
    d->reject();
  });
  EXPECT_EQ(TestPlatform().ChooseFile(choice), "");
}

}  // namespace
}  // namespace quend
