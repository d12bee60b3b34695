#include "platform/qt/qt_notices.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusMessage>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <utility>

#include "platform/qt/qt_text.h"

namespace quend {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The service answers at once when it runs; one that hangs must not hold the alarm back long.
constexpr int kReplyMs = 1000;
constexpr uchar kUrgencyCritical = 2;

QDBusMessage Call(const QString& method) {
  return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

}  // namespace

QtNotices::QtNotices(QString appName, QString icon, QString desktopEntry)
    : appName_(std::move(appName)),
      icon_(std::move(icon)),
      desktopEntry_(std::move(desktopEntry)) {}

QtNotices::~QtNotices() {
  // Notices that stay after the program would answer nobody.
  while (!handlers_.empty()) Withdraw(handlers_.begin()->first);
}

bool QtNotices::Capabilities(QDBusConnection& bus, QStringList& capabilities) {
  // The bus itself answers at once: without a service running or one that the bus can start,
  // the alarm does not wait for a call that cannot be answered.
  QDBusConnectionInterface* daemon = bus.interface();
  if (!daemon) return false;
  const QString owner = daemon->serviceOwner(kService).value();
  if (owner.isEmpty()) {
    const QDBusReply<QStringList> startable = daemon->call(QStringLiteral("ListActivatableNames"));
    if (!startable.isValid() || !startable.value().contains(kService)) return false;
  } else if (owner == capabilitiesOwner_) {
    // The same running service: what it can do was asked once.
    capabilities = capabilities_;
    return true;
  }
  const QDBusMessage caps =
      bus.call(Call(QStringLiteral("GetCapabilities")), QDBus::Block, kReplyMs);
  if (caps.type() != QDBusMessage::ReplyMessage || caps.arguments().isEmpty()) return false;
  capabilities = caps.arguments().constFirst().toStringList();
  // A service started just now by the call is asked again next time, under its own name.
  capabilitiesOwner_ = owner;
  capabilities_ = capabilities;
  return true;
}

uint32_t QtNotices::Send(const DesktopNotice& notice, ActionHandler onAction) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return 0;
  QStringList capabilities;
  if (!Capabilities(bus, capabilities)) return 0;
  // Listening before the notice goes out, so that no answer to it is missed.
  if (!listening_) {
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(OnActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(OnClosed(uint, uint)));
    listening_ = true;
  }
  QStringList actions;
  if (capabilities.contains(QStringLiteral("actions"))) {
    for (const auto& [key, label] : notice.actions)
      actions << QString::fromStdString(key) << ToQt(label);
  }
  QString body = ToQt(notice.body);
  // A service that reads markup would take "<" and "&" of an appointment's text for it.
  if (capabilities.contains(QStringLiteral("body-markup"))) body = body.toHtmlEscaped();
  QVariantMap hints;
  if (notice.critical)
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(kUrgencyCritical));
  if (notice.resident) hints.insert(QStringLiteral("resident"), true);
  if (!desktopEntry_.isEmpty()) hints.insert(QStringLiteral("desktop-entry"), desktopEntry_);

  QDBusMessage notify = Call(QStringLiteral("Notify"));
  // A resident notice never expires by itself.
  notify << appName_ << uint(0) << icon_ << ToQt(notice.summary) << body << actions << hints
         << int(notice.resident ? 0 : -1);
  const QDBusMessage reply = bus.call(notify, QDBus::Block, kReplyMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return 0;
  const uint32_t id = reply.arguments().constFirst().toUInt();
  if (id == 0) return 0;
  if (!actions.isEmpty()) handlers_[id] = std::move(onAction);
  return id;
}

void QtNotices::Withdraw(uint32_t handle) {
  if (handle == 0) return;
  handlers_.erase(handle);
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage close = Call(QStringLiteral("CloseNotification"));
  close << uint(handle);
  close.setAutoStartService(false);
  // Nothing waits for the answer.
  bus.send(close);
}

void QtNotices::OnActionInvoked(uint id, const QString& key) {
  auto h = handlers_.find(id);
  if (h == handlers_.end()) return;
  // Once: the handler may withdraw the notice, and a second click must not answer again.
  ActionHandler handler = std::move(h->second);
  handlers_.erase(h);
  handler(key.toStdString());
}

void QtNotices::OnClosed(uint id, uint) {
  // Dismissed on the desktop: the dialog still stands and answers alone.
  handlers_.erase(id);
}

}  // namespace quend
