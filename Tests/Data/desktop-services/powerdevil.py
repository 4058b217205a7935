'''Plasma's powerdevil as it records holds: its policy agent lists each inhibition under the
name it was given (the battery applet looks that name up as a desktop entry for the name and
icon it shows) and tells whether a policy is held (1 suspend, 4 the screen's dimming and turning
off). It answers org.freedesktop.PowerManagement.Inhibit too, which holds the suspend policy.
Inhibitions end on release or when their caller leaves the bus.
'''

import dbus
import dbus.service

BUS_NAME = 'org.kde.Solid.PowerManagement.PolicyAgent'
MAIN_OBJ = '/org/kde/Solid/PowerManagement/PolicyAgent'
MAIN_IFACE = 'org.kde.Solid.PowerManagement.PolicyAgent'
SYSTEM_BUS = False

INTERRUPT_SESSION = 1
FDO_NAMES = ('org.freedesktop.PowerManagement', 'org.freedesktop.PowerManagement.Inhibit')
FDO_PATH = '/org/freedesktop/PowerManagement/Inhibit'
FDO_IFACE = 'org.freedesktop.PowerManagement.Inhibit'


class FreedesktopInhibit(dbus.service.Object):
    # dbusmock looks a method up in `methods` first; this object has only its own.
    methods = {}

    def __init__(self, agent):
        super().__init__(agent.connection, FDO_PATH)
        self.agent = agent

    @dbus.service.method(FDO_IFACE, in_signature='ss', out_signature='u', sender_keyword='sender')
    def Inhibit(self, application, reason, sender):
        return add(self.agent, INTERRUPT_SESSION, application, reason, sender)

    @dbus.service.method(FDO_IFACE, in_signature='u')
    def UnInhibit(self, cookie):
        self.agent.inhibitions.pop(cookie, None)


def load(mock, _parameters):
    mock.inhibitions = {}
    mock.next_cookie = 1
    mock.watches = {}
    mock.fdo_names = [dbus.service.BusName(name, mock.connection) for name in FDO_NAMES]
    mock.fdo = FreedesktopInhibit(mock)


def add(self, policies, application, reason, sender):
    cookie = self.next_cookie
    self.next_cookie += 1
    self.inhibitions[cookie] = (int(policies), str(application), str(reason), sender)

    def left(owner):
        if owner:
            return
        for gone in [c for c, i in self.inhibitions.items() if i[3] == sender]:
            del self.inhibitions[gone]
        self.watches.pop(sender).cancel()

    if sender not in self.watches:
        self.watches[sender] = self.connection.watch_name_owner(sender, left)
    return dbus.UInt32(cookie)


@dbus.service.method(MAIN_IFACE, in_signature='uss', out_signature='u', sender_keyword='sender')
def AddInhibition(self, policies, application, reason, sender):
    return add(self, policies, application, reason, sender)


@dbus.service.method(MAIN_IFACE, in_signature='u')
def ReleaseInhibition(self, cookie):
    self.inhibitions.pop(cookie, None)


@dbus.service.method(MAIN_IFACE, out_signature='a(ss)')
def ListInhibitions(self):
    return dbus.Array([(i[1], i[2]) for i in self.inhibitions.values()], signature='(ss)')


@dbus.service.method(MAIN_IFACE, in_signature='u', out_signature='b')
def HasInhibition(self, policies):
    return any(i[0] & policies for i in self.inhibitions.values())
