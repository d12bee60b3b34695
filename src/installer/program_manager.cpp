/*
 * A DDE server named PROGMAN turns the old group commands into freedesktop menu files. A client is
 * admitted by its initiate message; its execute block then goes through Run, which splits it into
 * commands and calls CreateProgramGroup or AddProgramItem. A group must be created before an item
 * is added, because the item takes its category from the group remembered in group_. That
 * category, derived from the group's name alone, is what ties an item to its menu. The outcome of
 * the last file operation stays in lastResult_.
 */
#include "installer/program_manager.h"

#include <strings.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/codepage.h"
#include "shared/desktop_entry.h"
#include "shared/save_file.h"

namespace quend {

namespace {

constexpr const char* kVendor = "quendelhof";
constexpr const char* kIconName = "quendelhof";
constexpr const char* kService = "PROGMAN";

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string XdgDir(const char* variable, const char* underHome) {
  const char* value = std::getenv(variable);
  // Only an absolute path counts. With the variable unset, empty or "data", the folder under HOME
  // is used, and /tmp stands in when HOME is missing too.
  if (value && *value == '/') return WithSlash(value);
  const char* home = std::getenv("HOME");
  return WithSlash(std::string(home && *home ? home : "/tmp") + underHome);
}

// Lower-case letters and digits; umlauts spelt out; everything else one "-".
std::string Slug(std::string_view text) {
  // The bytes are read as Windows-1252: "Quendelhof für Windows 1.00" gives
  // "quendelhof-fuer-windows-1-00".
  std::string out;
  auto add = [&out](std::string_view s) { out += s; };
  for (unsigned char c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      out += static_cast<char>(c);
      continue;
    }
    // Each continue goes on to the next byte of the text; only the default case reaches the "-"
    // below.
    switch (c) {
      case 0xE4:
      case 0xC4:
        add("ae");
        continue;
      case 0xF6:
      case 0xD6:
        add("oe");
        continue;
      case 0xFC:
      case 0xDC:
        add("ue");
        continue;
      case 0xDF:
        add("ss");
        continue;
      default:
        break;
    }
    // Nothing is added at the start or after another "-", so a run of spaces and signs becomes a
    // single one.
    if (!out.empty() && out.back() != '-') out += '-';
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out;
}

std::string Category(std::string_view group) {
  // The menu file and the item must carry the identical string, so both take it from here.
  return "X-" + GroupFileStem(group);
}

std::string XmlText(std::string_view utf8) {
  // Escapes what element text needs; quotes stay as they are, so the result does not fit inside an
  // attribute. Bytes of multi-byte UTF-8 characters never equal these signs and pass through.
  std::string out;
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

FileResult MakeDirs(const std::string& dir) {
  std::error_code ec;
  // Folders that already exist are no error, so this can run before each write.
  std::filesystem::create_directories(dir, ec);
  if (ec) return FileResult::Failed(FileOp::kCreate, dir, ec.value());
  return {};
}

FileResult WriteInto(const std::string& dir, const std::string& name, std::string_view bytes) {
  if (FileResult r = MakeDirs(dir); !r) return r;
  // The parts are simply joined, so dir must end in "/".
  return ReplaceFile(dir + name, bytes);
}

// The program part of a command line: everything up to the first argument separator.
std::string_view ProgramOf(std::string_view commandLine) {
  size_t end = commandLine.find(',');
  // Without a comma, end is npos and the whole line is taken.
  return commandLine.substr(0, end);
}

// "name(a,b)" split into its name and arguments; false when malformed.
bool SplitCommand(std::string_view text, std::string& name, std::vector<std::string>& args) {
  size_t open = text.find('(');
  if (open == std::string_view::npos || text.empty() || text.back() != ')') return false;
  name = std::string(text.substr(0, open));
  // The 2 stands for both brackets: "f(a,b)" has 6 characters with "(" at 1, which leaves the 3 of
  // "a,b".
  std::string_view inner = text.substr(open + 1, text.size() - open - 2);
  args.clear();
  size_t start = 0;
  for (;;) {
    size_t comma = inner.find(',', start);
    // For the last argument comma is npos, and substr cuts the oversized length at the end. Even
    // "f()" yields one empty argument, so Run may read args[0] without checking the count.
    args.emplace_back(inner.substr(start, comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return true;
}

}  // namespace

ProgramGroupPlace DesktopProgramGroupPlace(std::vector<IconImage> icons) {
  return {XdgDir("XDG_DATA_HOME", "/.local/share"), XdgDir("XDG_CONFIG_HOME", "/.config"),
          std::move(icons)};
}

std::string GroupFileStem(std::string_view group) {
  std::string slug = Slug(group);
  // "Quendelhof für Windows" is already named after the vendor.
  if (slug.rfind(kVendor, 0) == 0) return slug;
  // "Spiele" becomes "quendelhof-spiele", which keeps the files of a foreign group name
  // recognisable.
  return std::string(kVendor) + "-" + slug;
}

std::string ItemFileName(std::string_view commandLine) {
  std::string_view program = ProgramOf(commandLine);
  // Both kinds of slash end a folder: "C:\quend\quend.exe" gives "quendelhof-quend.desktop".
  size_t slash = program.find_last_of("/\\");
  if (slash != std::string_view::npos) program = program.substr(slash + 1);
  size_t dot = program.rfind('.');
  // A dot in first place belongs to the name and is no extension.
  if (dot != std::string_view::npos && dot > 0) program = program.substr(0, dot);
  return std::string(kVendor) + "-" + Slug(program) + ".desktop";
}

FileResult CreateProgramGroup(const ProgramGroupPlace& place, std::string_view group) {
  const std::string stem = GroupFileStem(group);
  // File names come from the original bytes through Slug; only the visible name needs UTF-8.
  const std::string name = Cp1252ToUtf8(group);
  std::string directory =
      "[Desktop Entry]\nType=Directory\nName=" + DesktopEntryValue(name) + "\nIcon=" + kIconName + "\n";
  // Written before the menu, which refers to this file by name; if it fails, no menu is made.
  if (FileResult r =
          WriteInto(place.dataHome + "desktop-directories/", stem + ".directory", directory);
      !r)
    return r;
  // The outer menu carries the name of the desktop's main menu so that the fragment merges into
  // it; the inner one is the group and collects the items of its category.
  std::string menu =
      "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
      "<Menu>\n"
      "  <Name>Applications</Name>\n"
      "  <Menu>\n"
      "    <Name>" +
      XmlText(name) +
      "</Name>\n"
      "    <Directory>" +
      stem +
      ".directory</Directory>\n"
      "    <Include>\n"
      "      <Category>" +
      Category(group) +
      "</Category>\n"
      "    </Include>\n"
      "  </Menu>\n"
      "</Menu>\n";
  return WriteInto(place.configHome + "menus/applications-merged/", stem + ".menu", menu);
}

FileResult AddProgramItem(const ProgramGroupPlace& place, std::string_view group,
                          std::string_view commandLine) {
  // The command line names the program as the file system does; only the group is a text.
  const std::string program(ProgramOf(commandLine));
  std::string title = ItemFileName(commandLine);

  // Icons come first, so a failure here leaves no new entry without its picture.
  for (const IconImage& icon : place.icons) {
    std::string size = std::to_string(icon.size);
    std::string iconDir = place.dataHome + "icons/hicolor/" + size + "x" + size + "/apps/";
    if (FileResult r = WriteInto(iconDir, std::string(kIconName) + ".png", icon.bytes); !r)
      return r;
  }
  // The group's category puts the item into the group's folder too.
  return WriteInto(place.dataHome + "applications/", title,
                   ProgramDesktopEntry(program, Category(group)));
}

ProgramManager::ProgramManager(DdeBus& bus, ProgramGroupPlace place)
    : bus_(bus), place_(std::move(place)), handle_(bus.Register(this)) {}

ProgramManager::~ProgramManager() {
  // The bus was given a pointer to this object and must not deliver to it any more.
  bus_.Unregister(handle_);
}

void ProgramManager::DdeMessage(uint16_t message, WindowHandle sender, uint16_t low,
                                uint16_t high) {
  switch (message) {
    case kWmDdeInitiate: {
      // A zero atom asks for any application or topic.
      auto matches = [this](uint16_t atom) {
        return atom == 0 || strcasecmp(bus_.AtomName(atom).c_str(), kService) == 0;
      };
      // Application and topic must both fit, in any case of letters; otherwise there is no answer
      // and the client finds no server.
      if (!matches(low) || !matches(high)) return;
      clients_.insert(sender);
      // The answer to an initiate is sent directly, as DDE requires, while the later replies are
      // posted.
      bus_.Send(sender, kWmDdeAck, handle_, bus_.AddAtom(kService), bus_.AddAtom(kService));
      return;
    }
    case kWmDdeExecute: {
      if (!clients_.count(sender)) return;
      bool done = false;
      if (std::vector<uint8_t>* block = bus_.GlobalLock(high)) {
        std::string text(block->begin(), block->end());
        // The block carries a terminating zero; it and anything behind it are no part of the
        // commands.
        text = text.substr(0, text.find('\0'));
        done = Run(text);
      }
      // The block's handle goes back with the acknowledgement, which is negative also when the
      // block could not be locked.
      bus_.Post(sender, kWmDdeAck, handle_, done ? kDdeAckPositive : 0, high);
      return;
    }
    case kWmDdeTerminate:
      // Only a known client gets the reply, and only once, so two sides cannot keep answering each
      // other's terminate.
      if (clients_.erase(sender)) bus_.Post(sender, kWmDdeTerminate, handle_, 0, 0);
      return;
    default:
      return;
  }
}

bool ProgramManager::Run(std::string_view commands) {
  size_t pos = 0;
  if (commands.empty()) return false;
  while (pos < commands.size()) {
    // Commands must follow each other directly; even a space between them fails the block. What
    // ran before the failure stays written.
    if (commands[pos] != '[') return false;
    size_t close = commands.find(']', pos);
    if (close == std::string_view::npos) return false;
    std::string name;
    std::vector<std::string> args;
    if (!SplitCommand(commands.substr(pos + 1, close - pos - 1), name, args)) return false;
    // In "[CreateGroup(A)][AddItem(/q)]" the first "]" is at 15, so the next command starts at 16.
    pos = close + 1;
    if (strcasecmp(name.c_str(), "CreateGroup") == 0) {
      if (args[0].empty()) return false;
      lastResult_ = CreateProgramGroup(place_, args[0]);
      if (!lastResult_) return false;
      // Remembered only after its files are written. It outlasts this call, so a later block may
      // hold an AddItem alone.
      group_ = args[0];
    } else if (strcasecmp(name.c_str(), "AddItem") == 0) {
      if (group_.empty() || args[0].empty()) return false;
      lastResult_ = AddProgramItem(place_, group_, args[0]);
      if (!lastResult_) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace quend
