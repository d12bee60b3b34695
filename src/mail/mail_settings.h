#pragma once
// The mail files as the settings name them: chosen at start-up, an invalid name and a recovery
// told, this year's file written to its key; and reloaded before every new entry.
#include "mail/mail_files.h"
#include "shared/application.h"
#include "shared/ini_file.h"

namespace quend {

// Start-up: the keys Postein_File and Postaus_File read, the files opened with them, an invalid
// name and a missing file told, and a key set to this year's file where the store says so.
void OpenMailFiles(Application& app, MailFiles& files);
// The current files as the keys name them now.
void UseSettingsFiles(const IniFile& ini, MailFiles& files);

}  // namespace quend
