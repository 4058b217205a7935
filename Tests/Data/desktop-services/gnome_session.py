'''GNOME's session manager as it treats inhibitors: it refuses one without an application id
(gnome-session says "Application ID not specified"), lists the others with their id, reason and
flags, and drops them on Uninhibit or when their caller leaves the bus. IsInhibited(flags) is
what gnome-settings-daemon's idle handling asks.
'''

import dbus

BUS_NAME = 'org.gnome.SessionManager'
MAIN_OBJ = '/org/gnome/SessionManager'
MAIN_IFACE = 'org.gnome.SessionManager'
SYSTEM_BUS = False

INHIBITOR_IFACE = 'org.gnome.SessionManager.Inhibitor'
ERROR = 'org.gnome.SessionManager.GeneralError'


def load(mock, _parameters):
    mock.inhibitors = {}
    mock.next_cookie = 1
    mock.watches = {}


def drop(self, cookie):
    inhibitor = self.inhibitors.pop(cookie)
    self.RemoveObject(inhibitor['path'])


@dbus.service.method(MAIN_IFACE, in_signature='susu', out_signature='u', sender_keyword='sender')
def Inhibit(self, app_id, _toplevel_xid, reason, flags, sender):
    if not app_id:
        raise dbus.exceptions.DBusException('Application ID not specified', name=ERROR)
    if not reason:
        raise dbus.exceptions.DBusException('Reason not specified', name=ERROR)
    if flags == 0:
        raise dbus.exceptions.DBusException('Invalid inhibit flags', name=ERROR)
    cookie = self.next_cookie
    self.next_cookie += 1
    path = f'/org/gnome/SessionManager/Inhibitor{cookie}'
    self.AddObject(path, INHIBITOR_IFACE, {}, [
        ('GetAppId', '', 's', f'ret = {app_id!r}'),
        ('GetReason', '', 's', f'ret = {reason!r}'),
        ('GetFlags', '', 'u', f'ret = {int(flags)}'),
    ])
    self.inhibitors[cookie] = {'path': path, 'flags': int(flags), 'sender': sender}

    def left(owner):
        if owner:
            return
        for gone in [c for c, i in self.inhibitors.items() if i['sender'] == sender]:
            drop(self, gone)
        self.watches.pop(sender).cancel()

    if sender not in self.watches:
        self.watches[sender] = self.connection.watch_name_owner(sender, left)
    return dbus.UInt32(cookie)


@dbus.service.method(MAIN_IFACE, in_signature='u')
def Uninhibit(self, cookie):
    if cookie not in self.inhibitors:
        raise dbus.exceptions.DBusException('Unable to uninhibit: Invalid cookie', name=ERROR)
    drop(self, cookie)


@dbus.service.method(MAIN_IFACE, in_signature='u', out_signature='b')
def IsInhibited(self, flags):
    return any(i['flags'] & flags for i in self.inhibitors.values())


@dbus.service.method(MAIN_IFACE, out_signature='ao')
def GetInhibitors(self):
    return dbus.Array([dbus.ObjectPath(i['path']) for i in self.inhibitors.values()],
                      signature='o')
