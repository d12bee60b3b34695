#include "desk/notes_file.h"

#include <fcntl.h>
#include <unistd.h>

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

}  // namespace

void OpenNotesFile(Application& app) {
  const std::string path = app.ProgramDir() + kNotesFile;
  EnsureNotesFile(path);
  // The desktop's own text editor first: $VISUAL is often a terminal editor, which started from
  // a window would stay invisible. It is one program name, never a shell command line.
  if (app.platform().StartProgram({"xdg-open", path})) return;
  const char* visual = std::getenv("VISUAL");
  if (visual && *visual) app.platform().StartProgram({visual, path});
}

}  // namespace quend
