#pragma once
// Moving one distribution file into the installation: expanded from the platform's LZ format
// (SZDD) or copied byte for byte. The file appears under its name only when it is whole: it is
// written to a temporary file beside it, flushed and renamed, so a failure half-way leaves the
// old file (or none) and no half file.
#include <functional>
#include <string>

#include "shared/file_result.h"

namespace quend {

// Lets pending messages run while a file is moved.
using PumpMessages = std::function<void()>;

enum class TransferOutcome {
  kDone,
  kSourceMissing,  // the source cannot be opened: the file is skipped
  kFailed,         // the result says what failed
};

struct [[nodiscard]] TransferResult {
  TransferOutcome outcome = TransferOutcome::kDone;
  FileResult failure;
};

// The block size of the plain copy; messages run between blocks.
constexpr size_t kCopyBlock = 2048;

// executable: the new file gets the mode 0755, else 0644.
TransferResult ExpandFile(const std::string& source, const std::string& destination,
                          bool executable, const PumpMessages& pump);
TransferResult CopyFile(const std::string& source, const std::string& destination, bool executable,
                        const PumpMessages& pump);

}  // namespace quend
