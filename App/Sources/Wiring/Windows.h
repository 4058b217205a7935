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

#include <QQmlEngine>
#include <functional>
#include <memory>
#include <optional>

namespace tarnel {

// The engine is made at the first window opening, not at launch, and the windows themselves when
// first shown.
struct Windows {
    SystemClock clock;
    std::unique_ptr<PanelController> panel;
    std::unique_ptr<SettingsWindowController> settings;
    std::unique_ptr<StatusItem> statusItem;
    // What a later start asks for.
    std::function<void()> openPanel = [] {
    };
};

// `shortcut` may be null and must outlive the windows, as must the model and the logger.
std::unique_ptr<Windows> createWindows(AppModel& model, const std::function<QQmlEngine&()>& engine,
                                       GlobalShortcut* shortcut, const std::function<void()>& quit,
                                       const AppConfiguration& configuration, Logger& logger);

// Whether the tray the status item sits in is dark: GNOME Shell's top bar is dark whatever the
// scheme; elsewhere the tray follows the scheme the desktop states, and where it states none it is
// taken as dark, as most bars are by default (the mark keeps a rim that reads on a light one).
bool trayIsDark(std::optional<bool> statedSchemeIsDark);

} // namespace tarnel
