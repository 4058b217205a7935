// The settings' Battery & Power page for QML: the charger, the low-battery stop and the time on
// battery.
#pragma once

#include "Panel/Adapters/ViewAdapter.h"
#include "Panel/Views/Format.h"
#include "Settings/SettingsPageValues.h"

#include <QtQml/qqmlregistration.h>

namespace tarnel {

class AppModel;

class PowerPageAdapter final : public tarnel::ViewAdapter {
    Q_OBJECT
    QML_ELEMENT
    // Made by the settings pages' adapter, which the window's controller makes.
    QML_UNCREATABLE("The settings window's pages make their adapters.")
    Q_PROPERTY(tarnel::PowerPageValue view READ view NOTIFY changed)

public:
    PowerPageAdapter(AppModel& model, const Format& format, QObject* parent = nullptr);

    PowerPageValue view() const { return view_; }

    Q_INVOKABLE void setRequiresCharger(bool on);
    Q_INVOKABLE void setStopsOnLowBattery(bool on);
    Q_INVOKABLE void stepThreshold(bool up);
    Q_INVOKABLE void setLimitsBatteryTime(bool on);
    Q_INVOKABLE void stepBatteryTimeLimit(bool up);

private:
    bool update() override;

    AppModel& model_;
    const Format& format_;
    PowerPageValue view_;
};

} // namespace tarnel
