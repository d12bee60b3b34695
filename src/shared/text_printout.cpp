#include "shared/text_printout.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "shared/save_file.h"

namespace quend {

namespace {

constexpr size_t kPrintLineMax = 255;
// A name taken again between the removal and the creation is removed again, a few times.
constexpr int kCreateTries = 3;

// Closes on every path.
class OwnFd {
 public:
  explicit OwnFd(int fd) : fd_(fd) {}
  ~OwnFd() {
    if (fd_ >= 0) close(fd_);
  }
  OwnFd(const OwnFd&) = delete;
  OwnFd& operator=(const OwnFd&) = delete;
  int get() const { return fd_; }
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// A new file at path that nobody else has a name for: no link is followed, none written through.
int CreateOwnFile(const std::string& path) {
  for (int i = 0; i < kCreateTries; ++i) {
    if (unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool ReadWhole(int fd, std::string& out) {
  out.clear();
  char buf[4096];
  for (off_t at = 0;;) {
    ssize_t n = pread(fd, buf, sizeof buf, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buf, static_cast<size_t>(n));
    at += n;
  }
}

// Removes the name only while it is still the file we made.
void RemoveOwnFile(const std::string& path, int fd) {
  struct stat mine, there;
  if (fstat(fd, &mine) == 0 && lstat(path.c_str(), &there) == 0 && mine.st_dev == there.st_dev &&
      mine.st_ino == there.st_ino)
    unlink(path.c_str());
}

void SplitLines(const std::string& text, TextLines& lines) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kPrintLineMax) line.resize(kPrintLineMax);
    lines.Add(std::move(line));
    at = next;
  }
}

}  // namespace

FileResult PassThroughPrintFile(const std::string& path, const std::vector<std::string>& text,
                                TextLines& lines) {
  lines = TextLines();
  std::string bytes;
  for (const std::string& line : text) {
    bytes += line;
    bytes += "\r\n";
  }
  OwnFd fd(CreateOwnFile(path));
  if (fd.get() < 0) return FileResult::Failed(FileOp::kCreate, path, errno);
  // Read back through the same open file: what comes back is what was written here.
  FileResult r;
  std::string back;
  if (!WriteAll(fd.get(), bytes.data(), bytes.size()))
    r = FileResult::Failed(FileOp::kWrite, path, errno);
  else if (!ReadWhole(fd.get(), back))
    r = FileResult::Failed(FileOp::kRead, path, errno);
  RemoveOwnFile(path, fd.get());
  if (close(fd.Release()) != 0 && r.ok()) r = FileResult::Failed(FileOp::kWrite, path, errno);
  if (r.ok()) SplitLines(back, lines);
  return r;
}

const std::string* TextLines::At(int i) const {
  if (i < 0 || i >= Count()) return nullptr;
  const auto& line = lines_[static_cast<size_t>(i)];
  return line ? &*line : nullptr;
}

void TextPrintout::SetPrintParams(Canvas& canvas, Size pageSize) {
  canvas_ = &canvas;
  pageSize_ = pageSize;
  // A font without height would leave the page count undefined.
  lineHeight_ = std::max(canvas.TextHeight(), 1);
  linesPerPage_ = pageSize.height / lineHeight_;
}

int TextPrintout::PageCount() {
  return lines_.Count() / PerPage() + 1;
}

bool TextPrintout::HasNextPage(int) {
  return lines_.Count() - 1 > lastLine_;
}

void TextPrintout::PrintPage(Canvas& canvas, int page) {
  if (page < 1) return;
  const long long perPage = PerPage();
  // With 120 lines at 50 a page, page 3 covers 100 to 119; page 4 gets 120 to 119 and draws
  // nothing.
  const long long count = lines_.Count();
  const long long first = std::min(perPage * (page - 1), count);
  const long long last = std::min(perPage * page - 1, count - 1);
  firstLine_ = static_cast<int>(first);
  lastLine_ = static_cast<int>(last);
  for (int i = firstLine_; i <= lastLine_; ++i) {
    if (const std::string* line = lines_.At(i))
      canvas.Text(0, (i - firstLine_) * lineHeight_, *line);
  }
}

}  // namespace quend
