#pragma once
// The sync's questions as message boxes of the platform. Each box's safe answer (Escape, or a
// program being ended) is the one that loses nothing: both versions kept, no deletion.
#include "platform/platform.h"
#include "shared/sync_engine.h"

namespace quend {

inline constexpr const char* kSyncCaption = "Quendelhof - Abgleich";

class PlatformSyncQuestions : public SyncQuestions {
 public:
  explicit PlatformSyncQuestions(Platform& platform) : platform_(platform) {}
  ConflictChoice AskConflict(const std::string& book, const std::string& mine,
                             const std::string& server) override;
  bool ConfirmDeletions(const std::string& book, int here, int there) override;

 private:
  Platform& platform_;
};

}  // namespace quend
