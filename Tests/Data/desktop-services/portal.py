'''The desktop portal's Inhibit as the two desktops' backends serve it to an application that
runs outside any sandbox or systemd application unit, so that the portal finds no application id
for it. Parameter "backend":
- "gtk" (GNOME): forwards to org.gnome.SessionManager.Inhibit with that empty id and the flags
  asked, and answers Response 0 without waiting for the session manager, which refuses.
- "kde" (Plasma): forwards to powerdevil's AddInhibition with an empty name and the suspend
  policy whatever the flags, and answers Response 0.
The request object's Close ends what was forwarded. The Response comes after the call's answer,
as from the real portal.
'''

import dbus
from dbusmock.mockobject import objects
from gi.repository import GLib

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.Inhibit'
SYSTEM_BUS = False

REQUEST_IFACE = 'org.freedesktop.portal.Request'


def load(mock, parameters):
    mock.backend = parameters.get('backend', 'gtk')
    mock.forwarded = {}

    def close_request(path):
        release(mock, path)
        mock.RemoveObject(path)

    mock.close_request = close_request


def forward(self, flags, reason):
    '''What the backend holds for the request, or None when it was refused.'''
    try:
        if self.backend == 'gtk':
            manager = dbus.Interface(self.connection.get_object('org.gnome.SessionManager',
                                                                '/org/gnome/SessionManager'),
                                     'org.gnome.SessionManager')
            return ('gtk', manager.Inhibit('', dbus.UInt32(0), reason, dbus.UInt32(flags)))
        agent = dbus.Interface(
            self.connection.get_object('org.kde.Solid.PowerManagement.PolicyAgent',
                                       '/org/kde/Solid/PowerManagement/PolicyAgent'),
            'org.kde.Solid.PowerManagement.PolicyAgent')
        return ('kde', agent.AddInhibition(dbus.UInt32(1), '', reason))
    except dbus.exceptions.DBusException:
        return None


def release(self, path):
    held = self.forwarded.pop(path, None)
    if held is None:
        return
    kind, cookie = held
    if kind == 'gtk':
        self.connection.call_blocking('org.gnome.SessionManager', '/org/gnome/SessionManager',
                                      'org.gnome.SessionManager', 'Uninhibit', 'u', (cookie,))
    else:
        self.connection.call_blocking('org.kde.Solid.PowerManagement.PolicyAgent',
                                      '/org/kde/Solid/PowerManagement/PolicyAgent',
                                      'org.kde.Solid.PowerManagement.PolicyAgent',
                                      'ReleaseInhibition', 'u', (cookie,))


@dbus.service.method(MAIN_IFACE, in_signature='sua{sv}', out_signature='o',
                     sender_keyword='sender')
def Inhibit(self, _window, flags, options, sender):
    token = options.get('handle_token', 'request')
    path = '/org/freedesktop/portal/desktop/request/%s/%s' % (sender[1:].replace('.', '_'),
                                                               token)
    self.AddObject(path, REQUEST_IFACE, {}, [
        ('Close', '', '', f'objects[{MAIN_OBJ!r}].close_request({path!r})'),
    ])
    self.forwarded[path] = forward(self, flags, options.get('reason', ''))

    def respond():
        objects[path].EmitSignal(REQUEST_IFACE, 'Response', 'ua{sv}',
                                 [dbus.UInt32(0), dbus.Dictionary({}, signature='sv')])
        return False

    GLib.idle_add(respond)
    return dbus.ObjectPath(path)
