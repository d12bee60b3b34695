#include "desk/notes_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace quend {

namespace {

constexpr const char* kNotesFile = "quend.txt";

// Creates the file empty only when it does not exist: an existing one, readable or not, keeps
// every byte.
void EnsureNotesFile(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd >= 0) close(fd);
  // Any failure (it exists, or the folder is read-only) leaves the rest to the editor.
}

long long SecondsOf(const ClockTime& t) {
  using namespace std::chrono;
  const sys_days day = year_month_day{year{t.year}, month{static_cast<unsigned>(t.month)},
                                      std::chrono::day{static_cast<unsigned>(t.day)}};
  return day.time_since_epoch().count() * 86400LL + t.hour * 3600LL + t.minute * 60LL + t.second;
}

bool StartEditor(Platform& platform, const std::string& path) {
  // The desktop's own text editor first: $VISUAL is often a terminal editor, which started from
  // a window would stay invisible. It is one program name, never a shell command line.
  if (platform.StartProgram({"xdg-open", path})) return true;
  const char* visual = std::getenv("VISUAL");
  return visual && *visual && platform.StartProgram({visual, path});
}

}  // namespace

void NotesFile::Open(Application& app) {
  const long long now = SecondsOf(app.platform().clock().Now());
  // A clock set back by the user counts as a new start.
  if (lastStart_ && now >= *lastStart_ && now - *lastStart_ < kSettleSeconds) return;
  const std::string path = app.ProgramDir() + kNotesFile;
  EnsureNotesFile(path);
  if (StartEditor(app.platform(), path)) lastStart_ = now;
}

}  // namespace quend
