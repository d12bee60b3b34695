#pragma once
// Desktop notices through the freedesktop notification service on the session bus.
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>

#include "platform/desktop_notices.h"

class QDBusConnection;

namespace quend {

class QtNotices : public QObject, public DesktopNotices {
  Q_OBJECT

 public:
  // appName and icon name the program to the desktop; desktopEntry is its desktop entry
  // without ".desktop".
  QtNotices(QString appName, QString icon, QString desktopEntry);
  ~QtNotices() override;

  uint32_t Send(const DesktopNotice& notice, ActionHandler onAction) override;
  void Withdraw(uint32_t handle) override;

 private slots:
  void OnActionInvoked(uint id, const QString& key);
  void OnClosed(uint id, uint reason);

 private:
  // What the running service can do; false when there is none to ask.
  bool Capabilities(QDBusConnection& bus, QStringList& capabilities);

  QString appName_, icon_, desktopEntry_;
  QString capabilitiesOwner_;  // the service's unique name on the bus when last asked
  QStringList capabilities_;
  bool listening_ = false;
  std::map<uint32_t, ActionHandler> handlers_;
};

}  // namespace quend
