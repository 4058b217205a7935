// The display's power through what the desktop offers: GNOME's display configuration (its
// PowerSaveMode) where it runs, else X11 DPMS through `xset dpms force off`; waking through the
// same, or org.freedesktop.ScreenSaver.SimulateUserActivity.
#pragma once

#include "System/Assertions/DisplayPower.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <expected>
#include <memory>
#include <string>
#include <vector>

namespace tarnel {

class DBusSignalRelay;

// Starts `program` with `arguments` and does not wait; the finished child is reaped on the main
// loop without its status being read. Fails with the launch error's description.
std::expected<void, std::string> launchDetached(const QString& program,
                                                const QStringList& arguments);

class DesktopDisplayPower final : public DisplayPower {
public:
    static inline const QString kDefaultXset = QStringLiteral("xset");

    // `xset` is the program run for X11 DPMS, replaceable in tests.
    explicit DesktopDisplayPower(QDBusConnection sessionBus, QString xset = kDefaultXset);
    ~DesktopDisplayPower() override;

    void turnOff(Done done) override;
    void wake(Done done) override;

private:
    void setPowerSaveMode(int mode, std::function<void(bool succeeded)> then);
    void simulateUserActivity(Done done);
    void launchXset(const QString& state, const Done& done);

    QDBusConnection bus_;
    QString xset_;
    std::unique_ptr<QObject> context_;
    std::vector<std::unique_ptr<DBusSignalRelay>> relays_;
};

} // namespace tarnel
