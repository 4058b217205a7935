// The status item, the panel and the settings window, made and linked to the model.
#pragma once

#include "General/Shortcut/GlobalShortcut.h"
#include "Logging/Logger.h"
#include "MenuBar/StatusItem.h"
#include "Model/AppModel.h"
#include "Panel/PanelController.h"
#include "Scheduling/SystemClock.h"
#include "Settings/SettingsWindowController.h"
#include "Wiring/AppConfiguration.h"

#include <QDBusConnection>
#include <QQmlEngine>
#include <functional>
#include <memory>
#include <optional>

namespace tarnel {

// The engine is made at the first window opening, not at launch, and the windows themselves when
// first shown.
struct UserInterface {
    SystemClock clock;
    std::unique_ptr<PanelController> panel;
    std::unique_ptr<SettingsWindowController> settings;
    std::unique_ptr<StatusItem> statusItem;
    // What a later start asks for.
    std::function<void()> openPanel = [] {
    };
};

// The status item is published on `sessionBus`. `shortcut` may be null and must outlive the
// interface, as must the model and the logger.
std::unique_ptr<UserInterface> makeUserInterface(AppModel& model,
                                                 const std::function<QQmlEngine&()>& engine,
                                                 GlobalShortcut* shortcut,
                                                 const std::function<void()>& quit,
                                                 const AppConfiguration& configuration,
                                                 const QDBusConnection& sessionBus, Logger& logger);

} // namespace tarnel
