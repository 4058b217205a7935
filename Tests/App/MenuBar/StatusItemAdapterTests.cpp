#include "MenuBar/StatusItemAdapter.h"
#include "Observation/Observable.h"
#include "QtTestApplication.h"
#include "TestDates.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tarnel {
namespace {

using testing::utcDate;

const Date kStart = utcDate(2026, 5, 4, 9);

class StatusItemAdapterTest : public ::testing::Test {
protected:
    StatusItemAdapterTest() { testing::qtTestApplication(); }

    StatusItemInput read() const {
        return StatusItemInput{session.get(), now, showsRemainingTime.get(), "Tarnel"};
    }

    QString title() const { return adapter.view().value("title").toString(); }

    Observable<std::optional<ActiveSession>> session;
    Observable<bool> showsRemainingTime{true};
    Date now = kStart + Seconds{49.7};
    std::vector<std::string> calls;
    StatusItemAdapter adapter{[this] { return read(); },
                              StatusItemAdapter::Actions{[this] { calls.emplace_back("settings"); },
                                                         [this] {
                                                             calls.emplace_back("quit");
                                                         }}};
};

TEST_F(StatusItemAdapterTest, TitleFollowsTheSessionAndTheSetting) {
    EXPECT_EQ(title(), "");
    session.set(ActiveSession{SessionPlan::timer(Seconds{60}), kStart, kStart + Seconds{60},
                              SessionOptions{false, false}, std::nullopt, std::nullopt, false});
    QCoreApplication::processEvents();
    EXPECT_EQ(title(), " 0:11");
    EXPECT_EQ(adapter.view().value("tooltipDetail").toString(), "0:11");
    EXPECT_TRUE(adapter.view().value("isActive").toBool());

    showsRemainingTime.set(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(title(), "");
    EXPECT_EQ(adapter.view().value("accessibilityLabel").toString(), "Tarnel, session active");
}

TEST_F(StatusItemAdapterTest, MenuItemsRunTheirActions) {
    adapter.triggerMenuItem(1);
    adapter.triggerMenuItem(0);
    adapter.triggerMenuItem(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"quit", "settings"}));
    const QVariantList menu = adapter.view().value("menu").toList();
    ASSERT_EQ(menu.size(), 2);
    EXPECT_EQ(menu[1].toMap().value("title").toString(), "Quit Tarnel");
}

} // namespace
} // namespace tarnel
