// What GNOME and Plasma record of a session's hold. Their services run as dbusmock templates
// (Tests/Data/desktop-services) that treat a program outside any sandbox as the real ones do:
// GNOME's session manager refuses an inhibitor without an application id, which is what the gtk
// portal backend forwards while it answers the program a grant; Plasma's portal hands the hold to
// powerdevil without a name and as the suspend policy alone. The desktop must list the hold under
// the application's id, with the screen's policy when the display is kept on, and drop it when
// the session lets go.
#include "DesktopServiceMocks.h"
#include "PrivateBus.h"
#include "QtTestLoop.h"
#include "RecordingLogger.h"
#include "System/Assertions/DBusInhibitor.h"
#include "System/Assertions/PowerAssertionController.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <gtest/gtest.h>

namespace tarnel {
namespace {

using test::BusKind;
using test::DBusMock;
using test::MockSpec;
using test::PrivateBus;

const InhibitorIdentity kTarnel{"Tarnel", "com.vornstead.app",
                                "Tarnel: keeping the computer awake"};

enum class Desktop { gnome, plasma };

struct RecordCase {
    const char* name;
    Desktop desktop;
    bool keepsDisplayOn;
};

void PrintTo(const RecordCase& value, std::ostream* out) {
    *out << value.name;
}

MockSpec templateSpec(const char* file, QString busName, QString path, QString interface,
                      QString parameters = {}) {
    auto spec = MockSpec::adHoc(BusKind::session, std::move(busName), std::move(path),
                                std::move(interface));
    spec.templateName = QStringLiteral(TARNEL_TEST_DATA_DIR "/desktop-services/") + file;
    spec.parametersJSON = std::move(parameters);
    return spec;
}

// What the desktop lists of the holds: for each, the application it names and whether it holds
// the machine awake and the screen on.
struct Record {
    std::vector<QString> names;
    bool suspend = false;
    bool screen = false;
    bool operator==(const Record&) const = default;
};

class DesktopRecordTest : public ::testing::TestWithParam<RecordCase> {
protected:
    void SetUp() override {
        auto started = PrivateBus::start();
        ASSERT_TRUE(started) << started.error();
        bus_ = std::move(*started);
        ASSERT_TRUE(bus_->startMock(MockSpec::logind()));
        if (GetParam().desktop == Desktop::gnome) {
            startGnome();
        } else {
            startPlasma();
        }
        if (HasFatalFailure()) {
            return;
        }
        assertions_ = std::make_unique<test::AssertionsOnBuses>(
            bus_->connect(BusKind::session), bus_->connect(BusKind::system), logger_, kTarnel);
        controller_ = &assertions_->controller;
    }

    void startGnome() {
        auto manager =
            bus_->startMock(templateSpec("gnome_session.py", "org.gnome.SessionManager",
                                         "/org/gnome/SessionManager", "org.gnome.SessionManager"));
        ASSERT_TRUE(manager) << manager.error();
        recorder_ = *manager;
        ASSERT_TRUE(bus_->startMock(templateSpec(
            "portal.py", "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
            "org.freedesktop.portal.Inhibit", R"({"backend": "gtk"})")));
    }

    void startPlasma() {
        auto powerdevil = bus_->startMock(
            templateSpec("powerdevil.py", "org.kde.Solid.PowerManagement.PolicyAgent",
                         "/org/kde/Solid/PowerManagement/PolicyAgent",
                         "org.kde.Solid.PowerManagement.PolicyAgent"));
        ASSERT_TRUE(powerdevil) << powerdevil.error();
        recorder_ = *powerdevil;
        // Names it takes once it runs.
        ASSERT_TRUE(test::runQtLoopUntil(
            [&] { return bus_->hasOwner(BusKind::session, "org.freedesktop.PowerManagement"); }));
        ASSERT_TRUE(bus_->startMock(templateSpec("kscreenlocker.py", "org.freedesktop.ScreenSaver",
                                                 "/org/freedesktop/ScreenSaver",
                                                 "org.freedesktop.ScreenSaver")));
        ASSERT_TRUE(bus_->startMock(templateSpec(
            "portal.py", "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
            "org.freedesktop.portal.Inhibit", R"({"backend": "kde"})")));
    }

    bool asks(const QString& method, const QVariantList& args) {
        const auto answer = recorder_->call(recorder_->spec().interface, method, args);
        return answer && answer->value(0).toBool();
    }

    Record record() {
        Record found;
        if (GetParam().desktop == Desktop::gnome) {
            const auto listed = recorder_->call("org.gnome.SessionManager", "GetInhibitors", {});
            const auto paths = listed ? qdbus_cast<QList<QDBusObjectPath>>(listed->value(0))
                                      : QList<QDBusObjectPath>{};
            for (const auto& path : paths) {
                const auto id = recorder_->call("org.gnome.SessionManager.Inhibitor", "GetAppId",
                                                {}, path.path());
                found.names.push_back(id ? id->value(0).toString() : QString());
            }
            found.suspend = asks("IsInhibited", {inhibitFlags::suspend});
            found.screen = asks("IsInhibited", {inhibitFlags::idle});
            return found;
        }
        const auto listed = recorder_->call(recorder_->spec().interface, "ListInhibitions", {});
        if (listed) {
            const auto argument = listed->value(0).value<QDBusArgument>();
            argument.beginArray();
            while (!argument.atEnd()) {
                QString name;
                QString reason;
                argument.beginStructure();
                argument >> name >> reason;
                argument.endStructure();
                found.names.push_back(name);
            }
            argument.endArray();
        }
        constexpr uint kSuspendPolicy = 1;
        constexpr uint kScreenPolicy = 4;
        found.suspend = asks("HasInhibition", {kSuspendPolicy});
        found.screen = asks("HasInhibition", {kScreenPolicy});
        return found;
    }

    std::unique_ptr<PrivateBus> bus_;
    DBusMock* recorder_ = nullptr;
    test::RecordingLogger logger_;
    std::unique_ptr<test::AssertionsOnBuses> assertions_;
    PowerAssertionController* controller_ = nullptr;
};

TEST_P(DesktopRecordTest, theDesktopListsTheHoldUnderTheApplicationsIdUntilTheSessionLetsGo) {
    const bool display = GetParam().keepsDisplayOn;
    controller_->apply({true, display, false, false});
    ASSERT_TRUE(test::runQtLoopUntil([&] {
        return controller_->holdsSystemAssertion() &&
               controller_->holdsDisplayAssertion() == display;
    })) << recorder_->log();
    // One hold per inhibition the session asked of the desktop.
    const std::vector<QString> names(display ? 2 : 1, kTarnel.appId);
    const Record held{names, true, display};
    EXPECT_TRUE(test::runQtLoopUntil([&] { return record() == held; }))
        << "what the desktop lists: " << record().names.size() << " holds, suspend "
        << record().suspend << ", screen " << record().screen << "\n"
        << recorder_->log();

    controller_->releaseAll();
    EXPECT_TRUE(test::runQtLoopUntil([&] { return record() == Record{}; })) << recorder_->log();
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, DesktopRecordTest,
    ::testing::Values(RecordCase{"gnome", Desktop::gnome, false},
                      RecordCase{"gnomeKeepingTheDisplayOn", Desktop::gnome, true},
                      RecordCase{"plasma", Desktop::plasma, false},
                      RecordCase{"plasmaKeepingTheDisplayOn", Desktop::plasma, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarnel
