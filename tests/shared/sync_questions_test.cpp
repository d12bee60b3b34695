// The sync's questions as the person meets them: each answer and what it chooses, the default
// button, and a program being ended that gets the answer that loses nothing.
#include "shared/sync_questions.h"

#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

TEST(SyncQuestions, AnswersChooseAndTheSafeOneLosesNothing) {
  test::TempDir dir;
  test::ScriptedPlatform platform(dir.path(), dir.path());
  PlatformSyncQuestions questions(platform);
  const struct {
    int answer;
    ConflictChoice choice;
  } cases[] = {{kIdYes, ConflictChoice::kKeepServer},
               {kIdNo, ConflictChoice::kKeepMine},
               {kIdCancel, ConflictChoice::kKeepBoth}};
  for (const auto& c : cases) {
    platform.Answer(c.answer);
    EXPECT_EQ(questions.AskConflict("Kalender", "05.01.27 09:00 Zahnarzt", "05.01.27 10:00 Zahnarzt"),
              c.choice);
  }
  ASSERT_EQ(platform.Messages().size(), 3u);
  const test::RecordedMessage& asked = platform.Messages()[0];
  EXPECT_EQ(asked.caption, kSyncCaption);
  EXPECT_EQ(asked.buttons, MbButtons::kYesNoCancel);
  EXPECT_EQ(asked.defaultButton, kIdCancel);
  EXPECT_NE(asked.text.find("Hier: 05.01.27 09:00 Zahnarzt"), std::string::npos);
  EXPECT_NE(asked.text.find("Server: 05.01.27 10:00 Zahnarzt"), std::string::npos);

  platform.Answer(kIdYes);
  EXPECT_TRUE(questions.ConfirmDeletions("Kartei", 12, 0));
  EXPECT_EQ(platform.Messages().back().defaultButton, kIdNo);

  platform.RaiseTermination();
  EXPECT_EQ(questions.AskConflict("Kalender", "a", "b"), ConflictChoice::kKeepBoth);
  EXPECT_FALSE(questions.ConfirmDeletions("Kartei", 12, 0));
}

}  // namespace
}  // namespace quend
