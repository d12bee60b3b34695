#pragma once
// quend.ini through our own profile functions: sections and keys matched without regard to case,
// every line that is not changed kept as it was, every write a safe replacement of the file. The
// lines are kept in memory and read again when the file's inode, size or times change.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shared/file_positions.h"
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
    explicit Batch(IniFile& ini) : ini_(&ini) { ini_->BeginBatch(); }
    // Ends the batch now; the outermost one tells whether the file could be replaced.
    FileResult End() {
      IniFile* ini = std::exchange(ini_, nullptr);
      return ini ? ini->EndBatch() : FileResult{};
    }
    // A batch not ended by End() still reaches the file, but its result has no one to go to.
    ~Batch() { (void)End(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    IniFile* ini_;
  };

 private:
  // The lines of the file (or of the open batch); an unreadable file reads as an empty one.
  const std::vector<std::string>& LoadLines() const;
  // The lines as the file holds them now, through the kept copy when it is still the file's.
  FileResult CurrentLines(std::vector<std::string>& lines) const;
  FileResult StoreLines(const std::vector<std::string>& lines);
  // The kept copy now holds lines, the file's contents.
  void Keep(const std::vector<std::string>& lines) const;

  std::string path_;
  int batchDepth_ = 0;
  bool batchDirty_ = false;
  FileResult batchRead_;  // the file existed but could not be read when the batch began
  std::vector<std::string> batchLines_;
  // The file's lines as last read or written. Trusted only while the file has the identity it
  // had then, and only when its last change lay far enough back that a change within the same
  // tick of the file system's clock (which would leave the times alike) is ruled out.
  mutable std::vector<std::string> kept_;
  mutable FileIdentity keptIdentity_;
  mutable bool keptTrusted_ = false;
  mutable std::vector<std::string> read_;  // what LoadLines hands out when the copy is not kept
};

}  // namespace quend
