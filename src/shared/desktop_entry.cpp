#include "shared/desktop_entry.h"

namespace quend {

namespace {

constexpr const char* kIconName = "quendelhof";
// What the desktop shows of the program besides its name.
constexpr const char* kGenericName = "Büro-Organizer";
constexpr const char* kComment = "Termine, Adressen, Post und Bücher verwalten";
constexpr const char* kKeywords =
    "Kalender;Termine;Adressen;Kartei;Geburtstage;Post;Briefe;Bibliothek;Bücher;";
constexpr const char* kCategories = "Office;Calendar;ContactManagement;";

}  // namespace

std::string DesktopEntryValue(std::string_view utf8) {
  std::string out;
  for (char c : utf8) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

std::string DesktopExec(std::string_view program) {
  // The characters a desktop entry reserves for itself need the quoted form.
  constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string out;
  // Launchers look the program up before they expand "%%", so a program whose path has a "%"
  // would not be found: env starts it, and it gets the path as its argument.
  if (program.find('%') != std::string_view::npos) out += "/usr/bin/env ";
  bool quote = program.find_first_of(kReserved) != std::string_view::npos;
  if (quote) out += '"';
  for (char c : program) {
    if (c == '%') {
      out += "%%";
      continue;
    }
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
    out += c;
  }
  if (quote) out += '"';
  return out;
}

std::string ProgramDesktopEntry(const std::string& program, std::string_view extraCategory) {
  std::string dir = program.substr(0, program.rfind('/') + 1);
  // The entry's title is the program's name, as Program Manager takes it from the file name.
  std::string_view file = std::string_view(program).substr(program.rfind('/') + 1);
  std::string name(file.substr(0, file.rfind('.') == 0 ? file.size() : file.rfind('.')));
  if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 32);

  std::string entry = "[Desktop Entry]\nType=Application\nVersion=1.0\nName=" +
                      DesktopEntryValue(name) + "\nGenericName=" + kGenericName +
                      "\nComment=" + kComment + "\nKeywords=" + kKeywords +
                      "\nExec=" + DesktopEntryValue(DesktopExec(program)) + "\n";
  if (!dir.empty()) entry += "Path=" + DesktopEntryValue(dir) + "\n";
  // The desktop's own categories place the item in its office menu; a program group's category
  // puts it into the group's folder too.
  entry += std::string("Icon=") + kIconName + "\nTerminal=false\nCategories=" + kCategories;
  if (!extraCategory.empty()) entry += std::string(extraCategory) + ";";
  entry += "\nStartupWMClass=" + DesktopEntryValue(std::string(file)) + "\n";
  return entry;
}

}  // namespace quend
