// The file dialog: Qt's own, not the desktop's, so that it speaks German with the program's
// translations and runs modal to one window as every other dialog of the program.
#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include "platform/qt/qt_modality.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_text.h"

namespace quend {

std::string QtPlatform::ChooseFile(const FileChoice& choice, Dialog* owner) {
  if (TerminationRequested()) return {};
  QWidget* parent = ModalOwner(owner);
  QFileDialog dialog(parent, ToQt(choice.caption));
  dialog.setObjectName(QStringLiteral("fileDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(choice.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(choice.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setDirectory(choice.folder.empty() ? QDir::homePath()
                                            : QString::fromStdString(choice.folder));
  if (!choice.defaultSuffix.empty())
    dialog.setDefaultSuffix(QString::fromStdString(choice.defaultSuffix));
  QStringList filters;
  for (const auto& [label, patterns] : choice.filters)
    filters << ToQt(label) + QStringLiteral(" (") + QString::fromStdString(patterns) +
                   QStringLiteral(")");
  filters << QStringLiteral("Alle Dateien (*)");
  dialog.setNameFilters(filters);
  if (choice.save && !choice.suggestedName.empty())
    dialog.selectFile(QString::fromStdString(choice.suggestedName));
  if (ExecModal(dialog, parent) != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return {};
  return QFile::encodeName(files.first()).toStdString();
}

}  // namespace quend
