#pragma once
// The one way a file is replaced: a unique temporary file in the same folder, written, flushed,
// renamed over the old name, and the folder flushed too. The old file stays until the rename.
// A temporary file is named after the file it replaces: ".quend.ini.tmp-XXXXXX".
#include <string>
#include <string_view>

#include "shared/file_result.h"

namespace quend {

// Writes all of bytes in place of path. A symbolic link stays a link: the file it points to is
// replaced, with the temporary file beside that file. On failure the old file is as it was and
// the temporary file is gone; the result names path.
FileResult ReplaceFile(const std::string& path, std::string_view bytes);
// Deletes the temporary files that a replacement of path left behind (after a crash): those
// named after the file, beside path and beside the file a link at path points to. Every other
// file stays.
void RemoveStaleTemporaries(const std::string& path);
// Flushes the folder that holds path, so that a file created there survives a crash. 0 or an
// errno; a file system that cannot flush a folder is no failure.
int SyncFolderOf(const std::string& path);
// Writes every byte, retrying short writes and interrupted calls.
bool WriteAll(int fd, const void* data, size_t size);

}  // namespace quend
