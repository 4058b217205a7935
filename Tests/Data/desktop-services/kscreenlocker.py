'''Plasma's org.freedesktop.ScreenSaver (ksmserver's screen locker): an Inhibit holds both the
suspend and the screen's policy at powerdevil's policy agent under the name given, as Plasma 5.27
does; UnInhibit releases it.
'''

import dbus

BUS_NAME = 'org.freedesktop.ScreenSaver'
MAIN_OBJ = '/org/freedesktop/ScreenSaver'
MAIN_IFACE = 'org.freedesktop.ScreenSaver'
SYSTEM_BUS = False

SUSPEND_AND_SCREEN = 1 | 4


def load(mock, _parameters):
    mock.cookies = {}
    mock.next_cookie = 1


def agent(self):
    return dbus.Interface(
        self.connection.get_object('org.kde.Solid.PowerManagement.PolicyAgent',
                                   '/org/kde/Solid/PowerManagement/PolicyAgent'),
        'org.kde.Solid.PowerManagement.PolicyAgent')


@dbus.service.method(MAIN_IFACE, in_signature='ss', out_signature='u')
def Inhibit(self, application, reason):
    cookie = self.next_cookie
    self.next_cookie += 1
    self.cookies[cookie] = agent(self).AddInhibition(dbus.UInt32(SUSPEND_AND_SCREEN), application,
                                                     reason)
    return dbus.UInt32(cookie)


@dbus.service.method(MAIN_IFACE, in_signature='u')
def UnInhibit(self, cookie):
    if cookie in self.cookies:
        agent(self).ReleaseInhibition(self.cookies.pop(cookie))
