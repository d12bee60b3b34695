#pragma once
// Moving the distribution files into the installation: expanded from the platform's LZ format
// (SZDD) or copied byte for byte. A file appears under its name only when it is whole: it is
// written to a temporary file beside it (".name.tmp-XXXXXX"), flushed, and renamed. A whole
// installation has one commit point: no file is renamed until every file is written.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "installer/install_files.h"
#include "shared/file_result.h"

namespace quend {

// Lets pending messages run while a file is moved.
using PumpMessages = std::function<void()>;

enum class TransferOutcome {
  kDone,
  kSourceMissing,  // the source cannot be opened: the file is skipped
  kFailed,         // the result says what failed
};

// A file written whole and flushed under its temporary name beside its destination. It takes
// the destination's place only by Rename; dropped before that, it is removed.
class StagedFile {
 public:
  StagedFile(std::string destination, std::string temp);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  const std::string& destination() const { return destination_; }
  // Renames the file over its destination. The folder is not flushed.
  FileResult Rename();

 private:
  std::string destination_;
  std::string temp_;  // empty once renamed
};

struct [[nodiscard]] TransferResult {
  TransferOutcome outcome = TransferOutcome::kDone;
  FileResult failure;
  std::shared_ptr<StagedFile> staged;  // with kDone from the Stage functions
};

// The block size of the plain copy; messages run between blocks.
constexpr size_t kCopyBlock = 2048;

// Write the destination's temporary file and leave it staged. executable: the new file gets
// the mode 0755, else 0644. An expanded file must have exactly the length its header gives:
// a cut or lengthened source fails as unreadable.
TransferResult StageExpand(const std::string& source, const std::string& destination,
                           bool executable, const PumpMessages& pump);
TransferResult StageCopy(const std::string& source, const std::string& destination, bool executable,
                         const PumpMessages& pump);

// Renames every staged file in order, then flushes the folders that hold them. The first
// failure stops; a folder that cannot be flushed fails on the folder (with its "/"), because
// the new names may not survive a crash.
FileResult CommitFiles(std::vector<std::shared_ptr<StagedFile>>& files);

// One file staged and committed at once.
TransferResult ExpandFile(const std::string& source, const std::string& destination,
                          bool executable, const PumpMessages& pump);
TransferResult CopyFile(const std::string& source, const std::string& destination, bool executable,
                        const PumpMessages& pump);

// Removes what a killed installation left in targetDir: the temporary files of the listed
// destinations, by their exact pattern, and nothing else.
void RemoveStaleInstallTemporaries(const std::string& targetDir,
                                   std::span<const InstallFile> files);

// Called before each file with its source and destination path.
using StartingFile = std::function<void(const std::string& source, const std::string& destination)>;

// Installs the listed files from sourceDir into targetDir (both with "/"): each is staged in
// order, a missing source is skipped, and only when all are written are they committed. On a
// failure no destination has been replaced, unless committing itself failed.
TransferResult TransferAll(const std::string& sourceDir, const std::string& targetDir,
                           std::span<const InstallFile> files, const StartingFile& starting,
                           const PumpMessages& pump);

}  // namespace quend
