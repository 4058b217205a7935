// Shows the first-run window at a launch that has not been through it yet. The window is made
// when shown and released when closed; however it closes (its last step, the window manager's
// close button, twice), the run records that onboarding is finished once and then opens the
// panel once, on a later turn of the event loop.
#pragma once

#include "Logging/Logger.h"
#include "Onboarding/FirstRunAdapter.h"
#include "Windows/QmlWindow.h"

#include <QObject>
#include <QQuickWindow>
#include <functional>
#include <string>

class QQmlEngine;

namespace tarnel {

class AppModel;

class FirstRunWindowController final : public QObject {

public:
    // `engine` hands out the application's one QML engine (made on first use); `openPanel` shows
    // the panel under the status item; `appName` names the application in the window. The model
    // and the logger must outlive this.
    FirstRunWindowController(AppModel& model, std::function<QQmlEngine&()> engine,
                             std::function<void()> openPanel, std::string appName, Logger& logger,
                             QObject* parent = nullptr);
    ~FirstRunWindowController() override;

    // Shows the window unless onboarding was finished, at an earlier launch or in this run.
    void showIfNeeded();

    bool isVisible() const;
    // The window and its steps while it is shown; for tests.
    QQuickWindow* window() const { return window_.window(); }
    FirstRunAdapter* steps() const { return window_.view<FirstRunAdapter>(); }

private:
    void show();
    QQuickWindow* makeWindow();
    void centre();
    void finish();
    void release();

    AppModel& model_;
    std::string appName_;
    std::function<void()> openPanel_;
    // With the steps' adapter.
    QmlWindow window_;
    bool hasFinished_ = false;
};

} // namespace tarnel
