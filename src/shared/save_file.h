#pragma once
// The one way a file is replaced: a unique temporary file in the same folder, written, flushed,
// renamed over the old name, and the folder flushed too. The old file stays until the rename.
#include <string>
#include <string_view>

namespace quend {

// Writes all of bytes in place of path. On failure the old file is as it was, the temporary
// file is gone and error holds the reason (strerror text).
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string* error = nullptr);
// Deletes temporary files that a replacement left behind in a folder (after a crash).
void RemoveStaleTemporaries(const std::string& dir);
// Writes every byte, retrying short writes and interrupted calls.
bool WriteAll(int fd, const void* data, size_t size);

}  // namespace quend
