// The settings pages' titles and button texts as QML reads them from the `SettingsTexts`
// singleton: each is the text the pages showed before it moved into the text table, so the
// windows, their screen-reader names and the gallery stay as they were.
#include "CaseName.h"
#include "QtTestLoop.h"
#include "Settings/SettingsTexts.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>

namespace tarnel {
namespace {

struct TextCase {
    std::string name; // the singleton's property
    std::string text;
};
TARNEL_PRINTS_CASE_NAME(TextCase)

const TextCase kTextCases[] = {
    {"windowTitle", "Settings"},
    {"startupSection", "Startup"},
    {"openAtLogin", "Open at login"},
    {"keyboardShortcutSection", "Keyboard Shortcut"},
    {"startOrStopASession", "Start or stop a session"},
    {"typeAShortcut", "Type a shortcut"},
    {"recordShortcut", "Record Shortcut"},
    {"clear", "Clear"},
    {"displaySection", "Display"},
    {"timeLeftInTheTray", "Time left in the tray"},
    {"keepDisplayOnDuringSessions", "Keep display on during sessions"},
    {"soundAlertWhenHot", "Sound alert when the computer runs hot"},
    {"chargerSection", "Charger"},
    {"requireTheCharger", "Require the charger"},
    {"batterySection", "Battery"},
    {"stopOnLowBattery", "Stop on low battery"},
    {"threshold", "Threshold"},
    {"limitTimeOnBattery", "Limit time on battery"},
    {"atMost", "At most"},
    {"componentSection", "Component"},
    {"status", "Status"},
    {"onBatterySection", "On Battery"},
    {"keepGoingOnBattery", "Keep going on battery"},
    {"safeguardsSection", "Safeguards"},
    {"continuousLimit", "Continuous limit"},
    {"stopsWhenHot", "Stops if the computer runs hot"},
    {"displayOffWithLidClosed", "Display off with the lid closed"},
    {"agentsSection", "Agents"},
    {"whenAgentsAreDone", "When agents are done"},
    {"timingSection", "Timing"},
    {"delayBeforeEnding", "Delay before ending"},
    {"waitingCountsAsDone", "Waiting for approval counts as done"},
    {"safetyLimit", "Safety limit"},
    {"cancel", "Cancel"},
    {"connect", "Connect"},
    {"ok", "OK"},
    {"updatesSection", "Updates"},
    {"checkAutomatically", "Check automatically"},
    {"installAutomatically", "Install automatically"},
    {"checkForUpdates", "Check for Updates\u2026"},
    {"acknowledgementsSection", "Acknowledgements"},
    {"decrease", "Decrease"},
    {"increase", "Increase"},
};

// What a binding in a settings page reads for `name`.
QString readInQml(QQmlEngine& engine, const std::string& name) {
    QQmlComponent component{&engine};
    component.setData(QStringLiteral("import QtQml\nimport Tarnel.Settings\nQtObject { "
                                     "property string read: SettingsTexts.%1 }")
                          .arg(QString::fromStdString(name))
                          .toUtf8(),
                      QUrl{});
    const std::unique_ptr<QObject> object{component.create()};
    if (!object) {
        ADD_FAILURE() << component.errorString().toStdString();
        return {};
    }
    return object->property("read").toString();
}

class SettingsTextsTest : public ::testing::TestWithParam<TextCase> {
protected:
    QCoreApplication& application = test::qtApplication();
};

TEST_P(SettingsTextsTest, qmlReadsTheTextTablesText) {
    QQmlEngine engine;
    EXPECT_EQ(readInQml(engine, GetParam().name).toStdString(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Texts, SettingsTextsTest, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return info.param.name; });

// A text added to the singleton is added to the table above, so none goes unchecked.
TEST(SettingsTextsTable, namesEveryTextOfTheSingleton) {
    std::set<std::string> tabled;
    for (const TextCase& c : kTextCases) {
        tabled.insert(c.name);
    }
    std::set<std::string> offered;
    const QMetaObject& meta = SettingsTexts::staticMetaObject;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        offered.insert(meta.property(i).name());
    }
    EXPECT_EQ(offered, tabled);
}

} // namespace
} // namespace tarnel
