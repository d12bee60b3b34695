#pragma once
// The program's desktop entry, as the menu and the autostart folder both carry it: one text, so
// that a launcher starts the program the same way from either.
#include <string>
#include <string_view>

namespace quend {

// The Exec value of a desktop entry for a program path (UTF-8), quoted where needed; a "%" is
// doubled, and such a path is started through env.
std::string DesktopExec(std::string_view program);
// A value of a desktop or directory file: one line, backslashes escaped.
std::string DesktopEntryValue(std::string_view utf8);

// The entry that starts the program (its full path, UTF-8) in its own folder, under the name
// the file system gives it ("quend" is shown as "Quend"). extraCategory, when given, is added
// to the desktop's office categories.
std::string ProgramDesktopEntry(const std::string& program, std::string_view extraCategory = {});

}  // namespace quend
