// The panel window on the live model in a temporary home, as the panel controller's tests drive it:
// clicks on its items, its margins and card, agent sessions and their rows, a ready closed-lid
// controller and a stand-in compositing manager.
#pragma once

#include "CaseName.h"
#include "ChildProcess.h"
#include "DesignSystem/QuickDrawings.h"
#include "FakeClosedLid.h"
#include "FakeMonitors.h"
#include "LiveModelConfiguration.h"
#include "Model/AppModel.h"
#include "Panel/PanelController.h"
#include "Panel/PanelModels.h"
#include "Panel/PanelPlacement.h"
#include "Panel/PanelX11Watch.h"
#include "PanelFixture.h"
#include "QtTestLoop.h"
#include "QuickTestSupport.h"
#include "ScratchFolder.h"
#include "System/Monitors/FixedSources.h"

#include <QGuiApplication>
#include <QLocale>
#include <QMargins>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegion>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string_view>
#include <tuple>
#include <utility>
#include <xcb/xcb.h>

namespace tarnel::test {

namespace fs = std::filesystem;

class PanelControllerTest : public PanelFixture {
protected:
    PanelViewAdapter& panelView() { return *panel->models()->panelModel(); }

    // Clicks the centre of a visible item, or of a point within it given as shares of its size,
    // once a frame has placed it: an item just shown is laid out when the next frame is prepared.
    void click(QQuickItem* target, QPointF share = {0.5, 0.5}) {
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(target->isVisible());
        ASSERT_TRUE(waitForFrame(window()));
        const QPointF local(target->width() * share.x(), target->height() * share.y());
        QTest::mouseClick(&window(), Qt::LeftButton, Qt::NoModifier,
                          target->mapToScene(local).toPoint());
    }

    // Made and visible: the card's rarer parts are made only once their state first shows them.
    bool isShown(const QString& name) {
        const QQuickItem* found = item(name);
        return found != nullptr && found->isVisible();
    }

    // Lets posted view model computations run.
    void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // The window's transparent margins around the card.
    QMargins margins() {
        return QMargins(
            window().property("leftMargin").toInt(), window().property("topMargin").toInt(),
            window().property("rightMargin").toInt(), window().property("bottomMargin").toInt());
    }
    // The card's top-left corner on the screen.
    QPoint cardOrigin() { return window().position() + QPoint(margins().left(), margins().top()); }
    QSize cardSize() { return window().size().shrunkBy(margins()); }

    // Agent mode with Claude Code connected, its session started without the panel.
    void startAgentSession() {
        fs::create_directories(folder.path() / "home" / ".claude");
        model->agentIntegration().prepare();
        ASSERT_TRUE(model->agentIntegration().connect(AgentKind::claudeCode).has_value());
        model->modifyPreferences(
            [](SessionPreferences& preferences) { preferences.mode = SessionMode::agent; });
        model->start();
        ASSERT_TRUE(model->isActive());
    }

    // Session `index` of Claude Code, working in the folder "project-<index>".
    void recordAgentEvent(int index, AgentSignal signal) {
        model->agents().record(AgentEvent{AgentKind::claudeCode, "s" + std::to_string(index),
                                          "/home/u/project-" + std::to_string(index), signal,
                                          model->now()});
    }

    // Every session row the panel's window holds, shown or not.
    std::vector<QQuickItem*> sessionRows() {
        std::vector<QQuickItem*> rows;
        std::vector<QQuickItem*> pending{window().contentItem()};
        while (!pending.empty()) {
            QQuickItem* next = pending.back();
            pending.pop_back();
            if (next->objectName() == QStringLiteral("agentSessionRow")) {
                rows.push_back(next);
            }
            const QList<QQuickItem*> children = next->childItems();
            pending.insert(pending.end(), children.begin(), children.end());
        }
        return rows;
    }

    // The row showing the folder "project-<index>", once made.
    QQuickItem* sessionRow(int index) {
        const QString folder = QStringLiteral("project-%1").arg(index);
        for (QQuickItem* row : sessionRows()) {
            QQuickItem* name = findItem(row, QStringLiteral("agentFolderName"));
            if (row->parentItem() != nullptr && name != nullptr &&
                name->property("text").toString() == folder) {
                return row;
            }
        }
        return nullptr;
    }

    QString sessionStatus(int index) {
        QQuickItem* row = sessionRow(index);
        QQuickItem* status = row ? findItem(row, QStringLiteral("agentSessionStatus")) : nullptr;
        return status ? status->property("text").toString() : QString{};
    }
};

// A compositing manager as the panel sees one: a window of the application's own X connection that
// owns the selection "_NET_WM_CM_S0" until it is destroyed.
class FakeCompositor {
public:
    FakeCompositor() {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        connection_ = x11 != nullptr ? x11->connection() : nullptr;
        if (connection_ == nullptr) {
            return;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        constexpr std::string_view name = "_NET_WM_CM_S0";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, name.size(), name.data()), nullptr);
        if (atom != nullptr) {
            xcb_set_selection_owner(connection_, window_, atom->atom, XCB_CURRENT_TIME);
            std::free(atom);
        }
        xcb_flush(connection_);
    }
    ~FakeCompositor() {
        if (connection_ != nullptr) {
            xcb_destroy_window(connection_, window_);
            xcb_flush(connection_);
        }
    }
    FakeCompositor(const FakeCompositor&) = delete;
    FakeCompositor& operator=(const FakeCompositor&) = delete;

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
};

} // namespace tarnel::test
