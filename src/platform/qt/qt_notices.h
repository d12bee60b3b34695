#pragma once
// Desktop notices through the freedesktop notification service on the session bus.
#include <QObject>
#include <QString>
#include <cstdint>
#include <map>

#include "platform/desktop_notices.h"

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
  QString appName_, icon_, desktopEntry_;
  bool listening_ = false;
  std::map<uint32_t, ActionHandler> handlers_;
};

}  // namespace quend
