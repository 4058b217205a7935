// The settings' About page for QML: the version, the update switches and a check for updates.
#pragma once

#include "Panel/Adapters/ViewAdapter.h"
#include "Settings/SettingsPageValues.h"

#include <QtQml/qqmlregistration.h>
#include <string>

namespace tarnel {

class AppModel;

class AboutPageAdapter final : public tarnel::ViewAdapter {
    Q_OBJECT
    QML_ELEMENT
    // Made by the settings pages' adapter, which the window's controller makes.
    QML_UNCREATABLE("The settings window's pages make their adapters.")
    Q_PROPERTY(tarnel::AboutPageValue view READ view NOTIFY changed)

public:
    AboutPageAdapter(AppModel& model, std::string appName, QObject* parent = nullptr);

    AboutPageValue view() const { return view_; }

    Q_INVOKABLE void setChecksAutomatically(bool on);
    Q_INVOKABLE void setInstallsAutomatically(bool on);
    Q_INVOKABLE void checkForUpdates();

private:
    bool update() override;

    AppModel& model_;
    std::string appName_;
    AboutPageValue view_;
};

} // namespace tarnel
