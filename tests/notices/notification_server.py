#!/usr/bin/python3
"""A notification service for the tests, on the session bus as the desktop's would be.

It records every call it gets, and on its control interface a test reads the calls, sets the
capabilities it announces and invokes an action as a person would click it.
"""
import json
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
CONTROL = "org.quendelhof.TestNotificationServer"


def plain(value):
    """A D-Bus value as JSON, with its D-Bus type beside scalars that have one."""
    if isinstance(value, (dbus.Dictionary, dict)):
        return {str(k): plain(v) for k, v in value.items()}
    if isinstance(value, (dbus.Array, list)):
        return [plain(v) for v in value]
    if isinstance(value, dbus.Boolean):
        return {"type": "b", "value": bool(value)}
    if isinstance(value, dbus.Byte):
        return {"type": "y", "value": int(value)}
    if isinstance(value, (dbus.Int32, dbus.UInt32, int)):
        return int(value)
    return str(value)


class Server(dbus.service.Object):
    def __init__(self, bus, capabilities):
        super().__init__(bus, PATH)
        self.capabilities = capabilities
        self.calls = []
        self.next_id = 0

    @dbus.service.method(NAME, out_signature="as")
    def GetCapabilities(self):
        self.calls.append({"method": "GetCapabilities"})
        return self.capabilities

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, timeout):
        self.next_id += 1
        self.calls.append({
            "method": "Notify", "id": self.next_id, "app_name": str(app_name),
            "replaces_id": int(replaces_id), "app_icon": str(app_icon),
            "summary": str(summary), "body": str(body), "actions": plain(actions),
            "hints": plain(hints), "expire_timeout": int(timeout)})
        return self.next_id

    @dbus.service.method(NAME, in_signature="u")
    def CloseNotification(self, nid):
        self.calls.append({"method": "CloseNotification", "id": int(nid)})
        self.NotificationClosed(nid, 3)

    @dbus.service.method(NAME, out_signature="ssss")
    def GetServerInformation(self):
        return ("test", "quendelhof", "1", "1.2")

    @dbus.service.signal(NAME, signature="us")
    def ActionInvoked(self, nid, key):
        pass

    @dbus.service.signal(NAME, signature="uu")
    def NotificationClosed(self, nid, reason):
        pass

    @dbus.service.method(CONTROL, out_signature="s")
    def Calls(self):
        return json.dumps(self.calls)

    @dbus.service.method(CONTROL, in_signature="as")
    def SetCapabilities(self, capabilities):
        self.capabilities = [str(c) for c in capabilities]
        self.calls = []

    @dbus.service.method(CONTROL, in_signature="us")
    def Invoke(self, nid, key):
        self.ActionInvoked(nid, key)


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    capabilities = sys.argv[1].split(",") if len(sys.argv) > 1 and sys.argv[1] else []
    server = Server(bus, capabilities)
    # The name last: a test that sees it may call at once.
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    GLib.MainLoop().run()
    del name, server


if __name__ == "__main__":
    main()
