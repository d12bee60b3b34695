// Desktop notices on a real session bus (a private one of dbus-run-session) against a
// notification service written for the test: what the Notify call carries, a service without
// actions, no service, no bus, and an alarm of the calendar answered from the desktop.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "calendar/alarm_dialog.h"
#include "calendar/calendar_layer.h"
#include "platform/ansi_text.h"
#include "platform/qt/qt_modality.h"
#include "platform/qt/qt_platform.h"
#include "shared/application.h"
#include "shared/date_time.h"
#include "shared/ini_file.h"
#include "shared/settings.h"
#include "support/temp_dir.h"

extern char** environ;

namespace quend {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kControl = QStringLiteral("org.quendelhof.TestNotificationServer");

QtPlatform& Platform() {
  static int argc = 1;
  static char name[] = "test_notices";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QtPlatform* platform = new QtPlatform(argc, argv);
  return *platform;
}

void Pump(int ms = 50) {
  for (int waited = 0; waited < ms; waited += 5) {
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
}

// The test's notification service, started for one test and ended by its PID.
class NotificationServer {
 public:
  explicit NotificationServer(const std::string& capabilities) {
    std::vector<std::string> args = {QUEND_SYSTEM_PYTHON, QUEND_NOTIFICATION_SERVER, capabilities};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    for (int i = 0; i < 500 && pid_ > 0 && !bus->isServiceRegistered(kService); ++i)
      QThread::msleep(20);
  }
  ~NotificationServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    // Gone from the bus before the next test starts its own.
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    for (int i = 0; i < 250 && bus->isServiceRegistered(kService); ++i) QThread::msleep(20);
  }
  bool Running() const {
    return pid_ > 0 && QDBusConnection::sessionBus().interface()->isServiceRegistered(kService);
  }

  // The calls the service got, oldest first.
  QJsonArray Calls() const {
    QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, kControl, "Calls");
    QDBusMessage reply = QDBusConnection::sessionBus().call(m, QDBus::Block, 5000);
    if (reply.arguments().isEmpty()) return {};
    return QJsonDocument::fromJson(reply.arguments().constFirst().toString().toUtf8()).array();
  }
  QJsonArray Calls(const QString& method) const {
    QJsonArray out;
    for (const QJsonValue& c : Calls())
      if (c.toObject().value("method").toString() == method) out.append(c);
    return out;
  }
  // The person clicks an action of a notice; the call does not wait.
  void Invoke(uint id, const QString& key) const {
    QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, kControl, "Invoke");
    m << id << key;
    QDBusConnection::sessionBus().send(m);
  }

 private:
  pid_t pid_ = -1;
};

DesktopNotice Sample() {
  AlarmEntry e;
  e.date = "10.05.96";
  e.startTime = "09:00";
  e.endTime = "09:30";
  e.text = "Müller & Söhne <Bank>"_ansi;
  return AlarmNotice(e);
}

class NoticesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(Platform().Notices(), nullptr); }
  DesktopNotices& notices() { return *Platform().Notices(); }
};

TEST_F(NoticesTest, OneNotifyWithTextsIconHintsAndActions) {
  NotificationServer server("actions,body,body-markup");
  ASSERT_TRUE(server.Running());
  std::vector<std::string> invoked;
  const uint32_t id = notices().Send(Sample(), [&](const std::string& k) { invoked.push_back(k); });
  ASSERT_NE(id, 0u);
  const QJsonArray notify = server.Calls("Notify");
  ASSERT_EQ(notify.size(), 1);
  const QJsonObject n = notify[0].toObject();
  EXPECT_EQ(n["id"].toInt(), static_cast<int>(id));
  EXPECT_EQ(n["app_name"].toString(), "Quendelhof");
  EXPECT_EQ(n["app_icon"].toString(), "quendelhof");
  EXPECT_EQ(n["summary"].toString(), "Quendelhof - Terminerinnerung");
  // The service reads markup: the appointment's own "<" and "&" stay text.
  EXPECT_EQ(n["body"].toString(), QString::fromUtf8("10.05.96, 09:00 - 09:30 Uhr\n"
                                                    "Müller &amp; Söhne &lt;Bank&gt;"));
  EXPECT_EQ(n["actions"].toArray(),
            (QJsonArray{"default", "Nochmal", "nochmal", "Nochmal", "ok", "OK"}));
  const QJsonObject hints = n["hints"].toObject();
  EXPECT_EQ(hints["urgency"].toObject(), (QJsonObject{{"type", "y"}, {"value", 2}}));
  EXPECT_EQ(hints["resident"].toObject(), (QJsonObject{{"type", "b"}, {"value", true}}));
  EXPECT_EQ(hints["desktop-entry"].toString(), "quendelhof-quend");
  EXPECT_EQ(n["expire_timeout"].toInt(), 0);

  // Another program's notice of the same service answers nobody here; ours once.
  server.Invoke(id + 100, "ok");
  server.Invoke(id, "ok");
  server.Invoke(id, "nochmal");
  // A call after the clicks returns after their signals: all of them are here then.
  server.Calls();
  Pump(300);
  EXPECT_EQ(invoked, std::vector<std::string>{"ok"});
  notices().Withdraw(id);
  Pump(300);
  const QJsonArray closed = server.Calls("CloseNotification");
  ASSERT_EQ(closed.size(), 1);
  EXPECT_EQ(closed[0].toObject()["id"].toInt(), static_cast<int>(id));
}

TEST_F(NoticesTest, AServiceWithoutActionsOrMarkupGetsNeither) {
  NotificationServer server("body");
  ASSERT_TRUE(server.Running());
  bool invoked = false;
  const uint32_t id = notices().Send(Sample(), [&](const std::string&) { invoked = true; });
  ASSERT_NE(id, 0u);
  const QJsonArray notify = server.Calls("Notify");
  ASSERT_EQ(notify.size(), 1);
  EXPECT_TRUE(notify[0].toObject()["actions"].toArray().isEmpty());
  EXPECT_EQ(notify[0].toObject()["body"].toString(),
            QString::fromUtf8("10.05.96, 09:00 - 09:30 Uhr\nMüller & Söhne <Bank>"));
  server.Invoke(id, "ok");
  server.Calls();
  Pump(300);
  EXPECT_FALSE(invoked);
  notices().Withdraw(id);
}

// What the service can do is asked once while it runs; a service started anew is asked again.
TEST_F(NoticesTest, CapabilitiesAreAskedOncePerRunningService) {
  {
    NotificationServer server("actions,body");
    ASSERT_TRUE(server.Running());
    notices().Withdraw(notices().Send(Sample(), [](const std::string&) {}));
    notices().Withdraw(notices().Send(Sample(), [](const std::string&) {}));
    EXPECT_EQ(server.Calls("GetCapabilities").size(), 1);
    EXPECT_EQ(server.Calls("Notify").size(), 2);
  }
  // The program's message loop runs meanwhile, as it does between two alarms.
  Pump(300);
  NotificationServer without("body");
  ASSERT_TRUE(without.Running());
  const uint32_t id = notices().Send(Sample(), [](const std::string&) {});
  ASSERT_NE(id, 0u);
  EXPECT_EQ(without.Calls("GetCapabilities").size(), 1);
  EXPECT_TRUE(without.Calls("Notify")[0].toObject()["actions"].toArray().isEmpty());
  notices().Withdraw(id);
  Pump(300);
}

TEST_F(NoticesTest, NoServiceSendsNothing) {
  ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(kService));
  EXPECT_EQ(notices().Send(Sample(), [](const std::string&) {}), 0u);
  notices().Withdraw(0);
}

// The calendar over the real platform: an alarm due now, answered from the desktop.
class AlarmFromTheDesktopTest : public ::testing::Test {
 protected:
  AlarmFromTheDesktopTest() {
    Platform();
    settings.programDir = dir.path();
  }
  ~AlarmFromTheDesktopTest() override {
    if (started) layer.End(app);
  }
  // An appointment ten minutes ahead, white: its alarm was due twenty minutes ago.
  void PrepareAndStart() {
    const Clock& clock = Platform().clock();
    date = TodayText(clock);
    start = NowText(clock);
    AddMinutes(start, date, 10);
    dir.Write(kKalendFile, "");
    // The holiday library beside the files, as in the program directory.
    ASSERT_EQ(symlink(QUEND_BUILT_PROGRAM_DIR "libfeier.so", dir.File(kFeierLibrary).c_str()), 0);
    CalendarFiles files(dir.path());
    files.LoadOrRebuildIndex();
    DayBuffer day;
    day.SetDate(date.view());
    day.record.appointments[0].startTime = start;
    day.record.appointments[0].text = "Zahnarzt";
    ASSERT_EQ(files.WriteDay(day).code(), kDayDone);
    ASSERT_TRUE(files.SaveIndex().ok());
    layer.Start(app);
    started = true;
  }
  // The alarm runs; act is done once its dialog is up, and a dialog still open after twenty
  // seconds is closed, so that a fault fails the test rather than hanging it.
  void RunAlarm(std::function<void()> act) {
    bool acted = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = ActiveModal();
      if (!acted && modal && modal->isVisible()) {
        acted = true;
        act();
      }
    });
    poll.start(20);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
      if (QWidget* modal = ActiveModal()) modal->close();
    });
    guard.start(20000);
    layer.ReminderCheck(app);
    EXPECT_TRUE(acted);
  }
  DayBuffer OnDisk() {
    DayBuffer b;
    b.SetDate(date.view());
    EXPECT_TRUE(layer.files().ReadDay(b).ok());
    return b;
  }

  test::TempDir dir, settingsDir;
  IniFile ini{settingsDir.File("quend.ini")};
  GeneralSettings settings;
  Application app{Platform(), ini, settings};
  CalendarLayer layer;
  bool started = false;
  DateText date;
  TimeText start;
};

TEST_F(AlarmFromTheDesktopTest, OkAndNochmalOnTheBusAnswerAsTheButtons) {
  NotificationServer server("actions,body");
  ASSERT_TRUE(server.Running());
  ASSERT_NO_FATAL_FAILURE(PrepareAndStart());

  // "Nochmal": the dialog closes, the alarm waits, kalend.dat is untouched.
  RunAlarm([&] {
    const QJsonArray notify = server.Calls("Notify");
    ASSERT_EQ(notify.size(), 1);
    server.Invoke(static_cast<uint>(notify[0].toObject()["id"].toInt()), "nochmal");
  });
  EXPECT_FALSE(layer.AlarmOpen());
  EXPECT_EQ(ActiveModal(), nullptr);
  EXPECT_TRUE(layer.alarms().First().waiting);
  EXPECT_EQ(layer.alarms().First().startTime, start);
  EXPECT_EQ(OnDisk().slot(0).alarmDone, 0);
  Pump(200);
  EXPECT_EQ(server.Calls("CloseNotification").size(), 1);

  // "OK" on the repetition, made due now as if the minutes had passed: confirmed in
  // kalend.dat, the queue empty.
  ASSERT_TRUE(layer.alarms().Repeat(layer.alarms().First(), -1, Platform().clock()));
  RunAlarm([&] {
    const QJsonArray notify = server.Calls("Notify");
    ASSERT_EQ(notify.size(), 2);
    server.Invoke(static_cast<uint>(notify[1].toObject()["id"].toInt()), "ok");
  });
  EXPECT_FALSE(layer.AlarmOpen());
  EXPECT_EQ(OnDisk().slot(0).alarmDone, 1);
  EXPECT_EQ(layer.alarms().size(), 0u);
  Pump(200);
  EXPECT_EQ(server.Calls("CloseNotification").size(), 2);
}

// Run alone with DBUS_SESSION_BUS_ADDRESS pointing nowhere: the alarm shows its dialog as ever.
TEST(NoBus, TheAlarmShowsItsDialogAlone) {
  ASSERT_FALSE(QDBusConnection::sessionBus().isConnected());
  ASSERT_NE(Platform().Notices(), nullptr);
  EXPECT_EQ(Platform().Notices()->Send(Sample(), [](const std::string&) {}), 0u);
}

}  // namespace
}  // namespace quend
