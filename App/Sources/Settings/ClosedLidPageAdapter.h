// The settings' Closed Lid page for QML: the component's status and the action it offers, the
// checklist, and closed-lid mode on battery.
#pragma once

#include "Panel/Adapters/ViewAdapter.h"
#include "Panel/Views/Format.h"
#include "Settings/SettingsPageValues.h"

#include <QtQml/qqmlregistration.h>
#include <string>

namespace tarnel {

class AppModel;

class ClosedLidPageAdapter final : public tarnel::ViewAdapter {
    Q_OBJECT
    QML_ELEMENT
    // Made by the settings pages' adapter, which the window's controller makes.
    QML_UNCREATABLE("The settings window's pages make their adapters.")
    Q_PROPERTY(tarnel::ClosedLidPageValue view READ view NOTIFY changed)

public:
    ClosedLidPageAdapter(AppModel& model, const Format& format, std::string appName,
                         QObject* parent = nullptr);

    ClosedLidPageValue view() const { return view_; }

    // Sets the component up, asks for its approval again or tries again, as its status offers.
    Q_INVOKABLE void runClosedLidAction();
    Q_INVOKABLE void setContinuesOnBattery(bool on);

private:
    bool update() override;

    AppModel& model_;
    const Format& format_;
    std::string appName_;
    ClosedLidPageValue view_;
};

} // namespace tarnel
