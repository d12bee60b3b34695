/*
 * Fills a FileIdentity from a single stat call, so that two of them can be compared field by
 * field.
 */
#include "shared/file_positions.h"

#include <sys/stat.h>

namespace quend {

bool FileIdentity::Of(const std::string& path, FileIdentity& out) {
  struct stat st;
  // A folder or device fails too, and out then keeps its old values.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  out.device = st.st_dev;
  out.inode = st.st_ino;
  out.size = st.st_size;
  out.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  out.changed = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return true;
}

}  // namespace quend
