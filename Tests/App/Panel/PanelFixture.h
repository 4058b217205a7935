// The panel window on the live model in a temporary home, on mains power at a nominal temperature:
// what the tests that open the real panel and drive it share.
#pragma once

#include "FakeMonitors.h"
#include "LiveModelConfiguration.h"
#include "Logging/Logger.h"
#include "Model/AppModel.h"
#include "Panel/PanelController.h"
#include "QtTestLoop.h"
#include "QuickTestSupport.h"
#include "ScratchFolder.h"
#include "System/Monitors/FixedSources.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace tarnel::test {

class PanelFixture : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(ensureQuickApplication());
        engine = std::make_unique<QQmlEngine>();
        model = test::liveModel(configuration());
        model->setShowSettings(
            [this](std::optional<SettingsTab> tab) { settingsOpenings.push_back(tab); });
        panel = std::make_unique<PanelController>(*model, engineProvider(), model->clock(),
                                                  "Tarnel", logger);
    }

    void TearDown() override {
        panel.reset();
        model.reset();
        engine.reset();
    }

    // Made again after the owner dropped it, as the application does.
    std::function<QQmlEngine&()> engineProvider() {
        return [this]() -> QQmlEngine& {
            if (engine == nullptr) {
                engine = std::make_unique<QQmlEngine>();
            }
            return *engine;
        };
    }

    test::LiveModelSetup configuration(ThermalLevel thermal = ThermalLevel::nominal) {
        return liveModelConfiguration(folder.path(), power, nullptr,
                                      std::make_shared<FixedThermal>(thermal));
    }

    QQuickWindow& window() { return *panel->windowIfMade(); }

    QQuickItem* item(const QString& name) { return findItem(window().contentItem(), name); }

    // Opens the panel at a tray point, or without one, and waits until its entrance has played.
    void open(std::optional<QPoint> anchor = QPoint(400, 0)) {
        if (anchor) {
            panel->show(*anchor);
        } else {
            panel->show();
        }
        ASSERT_NE(panel->windowIfMade(), nullptr);
        ASSERT_TRUE(runQtLoopUntil([this] {
            return window().isExposed() && window().property("presence").toDouble() == 1.0;
        }));
    }

    // Keys reach the panel only once the X server has made it the active window, which on a loaded
    // machine can come after its entrance has played.
    void waitForKeyboardFocus() {
        ASSERT_TRUE(
            runQtLoopUntil([this] { return window().isActive() && window().activeFocusItem(); }));
    }

    void closeAndWait() {
        panel->hide();
        ASSERT_TRUE(runQtLoopUntil([this] { return !window().isVisible(); }));
    }

    ScratchFolder folder;
    std::shared_ptr<FakePowerSourceMonitor> power =
        std::make_shared<FakePowerSourceMonitor>(PowerSnapshot{true, 90});
    NullLogger logger;
    std::unique_ptr<QQmlEngine> engine;
    test::LiveModel model;
    std::unique_ptr<PanelController> panel;
    std::vector<std::optional<SettingsTab>> settingsOpenings;
};

} // namespace tarnel::test
