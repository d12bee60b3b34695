#pragma once
// The mail books as the settings name them: chosen at start-up, an invalid name and a recovery
// told, this year's book written to its key; and reloaded before every new entry.
#include "mail/mail_books.h"
#include "shared/application.h"
#include "shared/ini_file.h"

namespace quend {

// Start-up: the keys Postein_File and Postaus_File read, the books opened with them, an invalid
// name and a missing book told, and a key set to this year's book where the store says so.
void OpenMailBooks(Application& app, MailBooks& books);
// The current books as the keys name them now.
void UseSettingsBooks(const IniFile& ini, MailBooks& books);

}  // namespace quend
