// Opens the settings window on a tab, made when shown and released when closed; the tab the user
// left is remembered by the model and the place where the user left it here, for the rest of the
// run. Closing it never quits the application,
// and a connect sheet open at that moment is closed with it.
#pragma once

#include "Logging/Logger.h"
#include "Model/SettingsTab.h"
#include "Settings/SettingsPagesAdapter.h"
#include "Windows/QmlWindow.h"

#include <QObject>
#include <QPoint>
#include <QQuickWindow>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QQmlEngine;

namespace tarnel {

class AppModel;
class Format;
class GlobalShortcut;
class ShortTimeFormatting;

class SettingsWindowController final : public QObject {

public:
    // `shortcut` may be null (no keyboard). `home` is where the agents' settings are shown from,
    // `appName` names the application in the pages. The model, the shortcut and the logger must
    // outlive this.
    SettingsWindowController(AppModel& model, std::function<QQmlEngine&()> engine,
                             GlobalShortcut* shortcut, std::filesystem::path home,
                             std::string appName, Logger& logger, QObject* parent = nullptr);
    ~SettingsWindowController() override;

    // Shows the tab the user left last in this run.
    void show();
    // Remembers the tab and shows it.
    void show(SettingsTab tab);

    bool isVisible() const;
    // The window while it is shown; for tests.
    QQuickWindow* window() const { return window_.window(); }
    SettingsPagesAdapter* pages() const { return window_.view<SettingsPagesAdapter>(); }

private:
    void open(std::optional<SettingsTab> requested);
    QQuickWindow* makeWindow();
    void windowClosed();

    AppModel& model_;
    std::filesystem::path home_;
    std::string appName_;
    GlobalShortcut* shortcut_;
    std::unique_ptr<ShortTimeFormatting> shortTime_;
    std::unique_ptr<Format> format_;
    // With the pages' adapter; declared after the format the adapter reads.
    QmlWindow window_;
    // Where the window was when last closed; the first opening centres it.
    std::optional<QPoint> lastPosition_;
};

} // namespace tarnel
