// The settings window shown on a private X server over the live model in a temporary home: the
// model's folders, the defaults file read back as the next launch would, and the window's items
// found and clicked by name.
#pragma once

#include "General/Shortcut/GlobalShortcut.h"
#include "LiveModelConfiguration.h"
#include "Logging/Logger.h"
#include "Model/AppModel.h"
#include "Model/Defaults/JSONDefaultsFile.h"
#include "Model/Defaults/PreferencesStore.h"
#include "QtTestLoop.h"
#include "QuickTestSupport.h"
#include "ScopedEnv.h"
#include "ScratchFolder.h"
#include "Settings/SettingsPagesAdapter.h"
#include "Settings/SettingsWindowController.h"
#include "System/Monitors/FixedSources.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace tarnel::test {

namespace fs = std::filesystem;

class SilentLogger final : public Logger {
public:
    void log(LogLevel, std::string_view, std::string_view) override {}
};

inline QQuickItem* descendantNamed(QQuickItem* parent, const QString& objectName) {
    if (parent == nullptr) {
        return nullptr;
    }
    for (QQuickItem* child : parent->childItems()) {
        if (child->objectName() == objectName) {
            return child;
        }
        if (QQuickItem* found = descendantNamed(child, objectName)) {
            return found;
        }
    }
    return nullptr;
}

// Shown on screen: the item and every item above it visible.
inline bool isShown(const QQuickItem* item) {
    for (; item != nullptr; item = item->parentItem()) {
        if (!item->isVisible()) {
            return false;
        }
    }
    return true;
}

// Public: the tables of cases read the stored values through it.
class SettingsWindowTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(ensureQuickApplication());
        engine = std::make_unique<QQmlEngine>();
        model = test::liveModel(configuration());
    }

    void TearDown() override {
        controller.reset();
        model.reset();
        engine.reset();
    }

    test::LiveModelSetup configuration() {
        return liveModelConfiguration(folder.path(),
                                      std::make_shared<FixedPowerSource>(PowerSnapshot{true, 90}));
    }
    fs::path home() const { return folder.path() / "home"; }
    fs::path configHome() const { return folder.path() / "config"; }
    fs::path supportDirectory() const { return folder.path() / "data" / "Tarnel"; }

    // What the next launch will read.
    PreferencesStore storedPreferences() {
        return PreferencesStore(std::make_shared<JSONDefaultsFile>(
            JSONDefaultsFile::fileIn(configHome(), "Tarnel"), logger));
    }

    // Makes the controller (with `shortcut`, may be null) and opens the window on `tab`.
    QQuickWindow& open(std::optional<SettingsTab> tab, GlobalShortcut* shortcut = nullptr) {
        if (!controller) {
            controller = std::make_unique<SettingsWindowController>(
                *model, [this]() -> QQmlEngine& { return *engine; }, shortcut, home(), "Tarnel",
                logger);
        }
        if (tab) {
            controller->show(*tab);
        } else {
            controller->show();
        }
        QQuickWindow* window = controller->window();
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(runQtLoopUntil([&] { return window->isExposed(); }));
        return *window;
    }

    QQuickItem* item(const QString& name) const {
        QQuickWindow* window = controller ? controller->window() : nullptr;
        return window ? descendantNamed(window->contentItem(), name) : nullptr;
    }
    // The item shown on the current page (hidden pages hold items of the same names).
    QQuickItem* shownItem(const QString& name) const {
        QQuickWindow* window = controller ? controller->window() : nullptr;
        return window ? shownDescendant(window->contentItem(), name) : nullptr;
    }
    static QQuickItem* shownDescendant(QQuickItem* parent, const QString& name) {
        for (QQuickItem* child : parent->childItems()) {
            if (!child->isVisible()) {
                continue;
            }
            if (child->objectName() == name) {
                return child;
            }
            if (QQuickItem* found = shownDescendant(child, name)) {
                return found;
            }
        }
        return nullptr;
    }

    void click(QQuickItem* target, QPointF at = {-1, -1}) {
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(isShown(target)) << target->objectName().toStdString();
        const QPointF local = at.x() < 0 ? QPointF(target->width() / 2, target->height() / 2) : at;
        const QPoint point = target->mapToScene(local).toPoint();
        QTest::mouseClick(controller->window(), Qt::LeftButton, Qt::NoModifier, point);
    }
    void clickNamed(const QString& name) { click(shownItem(name)); }

    static QString textOf(const QQuickItem* target) {
        return target ? target->property("text").toString() : QString{};
    }
    bool switchIsOn(const QString& name) const {
        const QQuickItem* found = shownItem(name);
        return found != nullptr && found->property("isOn").toBool();
    }
    void waitForView(const std::function<bool()>& condition) {
        EXPECT_TRUE(runQtLoopUntil(condition));
    }

    ScopedEnv claudeConfig{"CLAUDE_CONFIG_DIR", std::nullopt};
    ScopedEnv codexHome{"CODEX_HOME", std::nullopt};
    ScratchFolder folder;
    // The window names the agents' files from the user's home, as the running application does.
    ScopedEnv homeVariable{"HOME", (folder.path() / "home").string()};
    SilentLogger logger;
    std::unique_ptr<QQmlEngine> engine;
    test::LiveModel model;
    std::unique_ptr<SettingsWindowController> controller;
};

} // namespace tarnel::test
