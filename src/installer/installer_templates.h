#pragma once
// The installer's dialogs and its main window.
#include <string>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/geometry.h"

namespace quend {

enum : int {
  kIdWeiter = 100,
  kIdAbbruchPage = 101,
  kIdDirectory = 200,   // DLG_PFAD: the directory field
  kIdCopySource = 200,  // DLG_KOPIERE: the two paths
  kIdCopyTarget = 201,
  kPicturePage = 1100,
  kDirectoryLimit = 50,
  // The directory field takes a path as long as the file system takes one: a longer typing is
  // never cut to the field's width.
  kDirectoryFieldLimit = 4095,
};

DialogTemplate WelcomeTemplate();   // DLG_WELCOME
DialogTemplate QuendOldTemplate();  // DLG_QUEND_OLD
// DLG_PFAD; the field takes kDirectoryFieldLimit characters, more when the preset is longer.
DialogTemplate PathTemplate(size_t presetLength = 0);
DialogTemplate CopyTemplate();  // DLG_KOPIERE, created hidden
DialogTemplate EndTemplate();   // DLG_ENDE
// The main window: the whole screen, painted.
DialogTemplate InstallWindowTemplate(Size screen);

// Every template, for the check that both backends build them alike.
std::vector<DialogTemplate> InstallerTemplates();

}  // namespace quend
