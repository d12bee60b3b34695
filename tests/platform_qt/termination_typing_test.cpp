// A termination signal while a modal dialog runs on the real widgets: a dialog that keeps its
// typing (a note dialog) keeps the text as typed into the widget and ends with its own button;
// one without such a handler ends with its cancel answer, as ever.
#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QTimer>
#include <string>

#include "platform/dialog.h"
#include "platform/qt/qt_inspect.h"
#include "qt_test_env.h"

namespace quend {
namespace {

using test::Pump;
using test::TestPlatform;
using test::Type;

constexpr int kText = 101;
constexpr int kSichern = 116;

DialogTemplate NoteLike() {
  DialogTemplate t;
  t.name = "DLG_NOTIZ";
  t.caption = "Probe";
  t.width = 200;
  t.height = 120;
  t.controls = {
      MakeControl(ControlKind::kMultiEdit, kText, "", 4, 4, 192, 80),
      MakeControl(ControlKind::kPushButton, kSichern, "&Sichern", 4, 96, 50, 14,
                  kTabStop | kDefaultButton),
      MakeControl(ControlKind::kPushButton, kIdAbbruch, "&Abbruch", 60, 96, 50, 14, kTabStop),
  };
  return t;
}

DialogTemplate Main() {
  DialogTemplate t = NoteLike();
  t.name = "DLG_HAUPT";
  t.mainWindow = true;
  return t;
}

TEST(TerminationTyping, TheModalDialogKeepsWhatItsHandlerKeeps) {
  for (bool keeps : {true, false}) {
    SCOPED_TRACE(keeps);
    // Without a main window a termination ends the process at once.
    Dialog main(TestPlatform(), Main());
    ASSERT_TRUE(main.Create());
    Dialog dialog(TestPlatform(), NoteLike(), &main);
    std::string kept = "nichts";
    auto take = [&] {
      kept = dialog.ReadTransfer().at(0).text;
      dialog.CloseWindow(kSichern);
    };
    dialog.OnCommand(kSichern, take);
    if (keeps) dialog.OnTermination(take);
    QTimer::singleShot(0, qApp, [&] {
      Type(inspect::ControlOf(dialog, kText), QStringLiteral("Ruft abends an"));
      raise(SIGTERM);
    });
    const int result = dialog.Execute();
    EXPECT_EQ(result, keeps ? kSichern : kIdCancel);
    EXPECT_EQ(kept, keeps ? "Ruft abends an" : "nichts");
    TestPlatform().ForgetTermination();
    main.Destroy();
    Pump();
  }
}

}  // namespace
}  // namespace quend
