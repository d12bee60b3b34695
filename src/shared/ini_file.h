#pragma once
// quend.ini through our own profile functions: sections and keys matched without regard to case,
// every line that is not changed kept as it was, every write a safe replacement of the file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/file_result.h"

namespace quend {

class IniFile {
 public:
  explicit IniFile(std::string path);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  const std::string& path() const { return path_; }

  // The value, or the default when the key is missing; cut to maxLength characters.
  std::string ReadString(std::string_view section, std::string_view key, std::string_view def,
                         size_t maxLength) const;
  // The unsigned 16-bit number of an optional minus sign and the leading decimal digits
  // (so "-5" reads as 65531); the default when the key is missing; 0 without digits.
  uint16_t ReadInt(std::string_view section, std::string_view key, uint16_t def) const;
  // Creates file, section and key as needed. A value equal to the stored one writes nothing.
  // When the file could not be read or replaced it is as it was; a name or value that would
  // change the file's structure is refused (EINVAL).
  FileResult WriteString(std::string_view section, std::string_view key, std::string_view value);

  // While a batch is open, writes collect in memory and the file is replaced once, when the
  // outermost batch ends. Reads see the collected writes.
  void BeginBatch();
  FileResult EndBatch();
  class Batch {
   public:
    explicit Batch(IniFile& ini) : ini_(ini) { ini_.BeginBatch(); }
    ~Batch() { ini_.EndBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    IniFile& ini_;
  };

 private:
  std::vector<std::string> LoadLines() const;
  FileResult StoreLines(const std::vector<std::string>& lines);

  std::string path_;
  int batchDepth_ = 0;
  bool batchDirty_ = false;
  FileResult batchRead_;  // the file existed but could not be read when the batch began
  std::vector<std::string> batchLines_;
};

}  // namespace quend
