/*
 * Runs DesktopAppearance against a private session bus on which a dbusmock object plays the
 * desktop portal's Settings interface with scripted answers. Each test sets the application
 * palette, optionally starts the mock portal, and only then builds the appearance and waits for it
 * to settle, so the first reads see that setup. Parameterised suites cover the first reads,
 * SettingChanged signals, the scheme the desktop states, environment overrides and the bare
 * colorSchemeFrom conversion. followDesktopAppearance links an appearance to a DesignSystemObject,
 * whose dark() and reduceMotion() many tests check after a signal has been handled.
 */
#include "CaseName.h"
#include "CaseNames.h"
#include "DesignSystem/DesignSystemObject.h"
#include "PrivateBus.h"
#include "QtTestLoop.h"
#include "QuickTestSupport.h"
#include "ScopedEnv.h"
#include "System/Monitors/DesktopAppearance.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace tarnel::test {
namespace {

// Bus name and object path the mock portal claims; waitForSignalsHandled pings the same pair.
const QString kPortalName = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
// Interface that carries ReadOne, Read and the SettingChanged signal.
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");
// Namespace of color-scheme; the sameKeyOfAnotherNamespaceIsIgnored case sends color-scheme under
// kInterface instead, to show the namespace is part of the match.
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kInterface = QStringLiteral("org.gnome.desktop.interface");

// Chooses the Window colour paletteWithWindow puts into the application palette, which decides
// darkness whenever the portal states no usable scheme.
enum class Palette { light, dark };

// How the portal answers the two settings: each a Python expression of dbus-python types, or empty
// for a setting the portal does not know.
struct PortalAnswers {
    // For example "dbus.UInt32(1)"; the expression's dbus type is what the appearance gets to see,
    // so wrong-typed answers can be scripted.
    QString colorScheme;
    QString enableAnimations;
    // Portals before version 2 have only Read.
    bool hasReadOne = true;
};

// The portal's reading methods as dbusmock code: ReadOne answers the value in one variant, Read
// in two, and an unknown setting is the portal's NotFound error.
QString readCode(const PortalAnswers& answers, int variantLevel) {
    // An empty expression becomes Python None, so values.get returns None for that key and the
    // script raises NotFound, just as for a key missing from the dict.
    const auto orNone = [](const QString& expression) {
        return expression.isEmpty() ? QStringLiteral("None") : expression;
    };
    // The script looks the (namespace, key) arguments up, raises NotFound when nothing is
    // scripted, and otherwise rebuilds the value with its own dbus type at the requested variant
    // level. The first arg call fills %1 and %2, the second fills %3.
    return QStringLiteral("values = {('org.freedesktop.appearance', 'color-scheme'): %1,\n"
                          "          ('org.gnome.desktop.interface', 'enable-animations'): %2}\n"
                          "value = values.get((str(args[0]), str(args[1])))\n"
                          "if value is None:\n"
                          "    raise dbus.exceptions.DBusException('Requested setting not found',\n"
                          "        name='org.freedesktop.portal.Error.NotFound')\n"
                          "ret = type(value)(value, variant_level=%3)\n")
        .arg(orNone(answers.colorScheme), orNone(answers.enableAnimations))
        .arg(variantLevel);
}

// Copies base and changes only the Window role, so the two palettes differ in nothing else the
// appearance could read.
QPalette paletteWithWindow(const QPalette& base, Palette palette) {
    static const QColor kLightWindow(0xef, 0xef, 0xef);
    static const QColor kDarkWindow(0x2a, 0x2a, 0x2a);
    QPalette result = base;
    result.setColor(QPalette::Window, palette == Palette::dark ? kDarkWindow : kLightWindow);
    return result;
}

class DesktopAppearanceTest : public ::testing::Test {
protected:
    // The application must exist before its palette is saved; the saved palette is both what
    // TearDown restores and the base for every usePalette call.
    void SetUp() override {
        ASSERT_TRUE(ensureQuickApplication());
        savedPalette_ = QGuiApplication::palette();
        auto bus = PrivateBus::start();
        ASSERT_TRUE(bus) << bus.error();
        bus_ = std::move(*bus);
        // The appearance under test and waitForSignalsHandled both use this one connection, which
        // the ordering argument there relies on.
        connection_ = bus_->connect(BusKind::session);
    }

    // The appearance is released before the bus it is connected to, and the palette is put back so
    // the next test starts from the same colours.
    void TearDown() override {
        appearance_.reset();
        bus_.reset();
        QGuiApplication::setPalette(savedPalette_);
    }

    // Always derived from the saved palette, so switching back and forth never accumulates
    // changes.
    void usePalette(Palette palette) {
        QGuiApplication::setPalette(paletteWithWindow(savedPalette_, palette));
    }

    // Returns nullptr after recording a failure when the mock cannot start; callers ASSERT on the
    // result before using it.
    DBusMock* startPortal(const PortalAnswers& answers) {
        auto portal =
            bus_->startMock(MockSpec::adHoc(BusKind::session, kPortalName, kPortalPath, kSettings));
        if (!portal) {
            ADD_FAILURE() << portal.error();
            return nullptr;
        }
        // ReadOne answers the value in one variant, while Read wraps it once more, so the
        // appearance has to unwrap one level more on the fallback path.
        constexpr int kReadOneLevel = 1;
        constexpr int kReadLevel = 2;
        // Leaving ReadOne out scripts a portal older than version 2, which forces the appearance
        // to fall back to Read.
        if (answers.hasReadOne) {
            EXPECT_TRUE((*portal)->addMethod(kSettings, "ReadOne", "ss", "v",
                                             readCode(answers, kReadOneLevel)));
        }
        EXPECT_TRUE(
            (*portal)->addMethod(kSettings, "Read", "ss", "v", readCode(answers, kReadLevel)));
        return *portal;
    }

    // Made once the portal (if any) is up; waits until both settings were read.
    DesktopAppearance& makeAppearance() {
        // Built after the palette and portal are in place, because what it decides at first comes
        // from reads made once it exists.
        appearance_ = std::make_unique<DesktopAppearance>(connection_);
        // EXPECT rather than ASSERT so a reference can still be returned; a timeout is reported as
        // a failure and the test goes on.
        EXPECT_TRUE(runQtLoopUntil([this] { return appearance_->isSettled(); }));
        return *appearance_;
    }

    void emitSettingChanged(DBusMock& portal, const QString& nameSpace, const QString& key,
                            const QVariant& value) {
        // The value travels in the v argument, so a QVariant holding a QDBusVariant reaches the
        // appearance as a variant inside a variant.
        ASSERT_TRUE(portal.emitSignal(kSettings, "SettingChanged", "ssv", {nameSpace, key, value}))
            << portal.log();
    }

    // Signals and replies reach a connection in the order the portal sent them, so once a call
    // made after the signals is answered on the appearance's connection, the signals were handled.
    void waitForSignalsHandled() {
        // Ping is answered by the bus library for the portal's name, so it needs a running portal;
        // every caller has started one.
        auto ping = QDBusMessage::createMethodCall(kPortalName, kPortalPath,
                                                   "org.freedesktop.DBus.Peer", "Ping");
        QDBusPendingCallWatcher watcher(connection_.asyncCall(ping));
        bool answered = false;
        // The flag is set on finished, which arrives only after every message the portal sent
        // before the reply has been dispatched.
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished,
                         [&answered] { answered = true; });
        ASSERT_TRUE(runQtLoopUntil([&answered] { return answered; }));
        EXPECT_FALSE(watcher.isError()) << watcher.error().message().toStdString();
    }

    // Palette at SetUp, restored in TearDown.
    QPalette savedPalette_;
    std::unique_ptr<PrivateBus> bus_;
    // Given an empty name so the member can exist until SetUp assigns the real session connection.
    QDBusConnection connection_{QString()};
    // Replaced by each makeAppearance call and reset first in TearDown.
    std::unique_ptr<DesktopAppearance> appearance_;
};

// --- What the first reads decide -----------------------------------------------------------

struct ReadCase {
    std::string name;
    // Empty: no portal on the bus at all.
    std::optional<PortalAnswers> portal;
    Palette palette;
    // Expected value of isDark() once the first reads are done.
    bool dark;
    // Expected value of reducesMotion() once the first reads are done.
    bool reducesMotion;
};

TARNEL_PRINTS_CASE_NAME(ReadCase)

class DesktopAppearanceReadTest : public DesktopAppearanceTest,
                                  public ::testing::WithParamInterface<ReadCase> {};

TEST_P(DesktopAppearanceReadTest, portalAnswersDecideAppearanceAndMotion) {
    const ReadCase& c = GetParam();
    // Set before the appearance exists, so cases with no usable scheme decide by this palette.
    usePalette(c.palette);
    DBusMock* portal = nullptr;
    if (c.portal) {
        portal = startPortal(*c.portal);
        ASSERT_NE(portal, nullptr);
    }
    const DesktopAppearance& appearance = makeAppearance();
    EXPECT_EQ(appearance.isDark(), c.dark);
    EXPECT_EQ(appearance.reducesMotion(), c.reducesMotion);
    if (portal != nullptr) {
        // With ReadOne on offer Read must never be called; without it, Read is called once per
        // setting, giving two calls.
        const auto reads = portal->methodCalls("Read");
        ASSERT_TRUE(reads) << reads.error();
        EXPECT_EQ(reads->size(), c.portal->hasReadOne ? 0u : 2u) << "Read is only the fallback";
    }
}

// Prefers dark with animations off and lacks ReadOne: the withoutReadOneReadIsUsed case expects
// dark and reduced motion, which holds only if the double-wrapped Read answers are unwrapped.
const PortalAnswers kOlderPortal{"dbus.UInt32(1)", "dbus.Boolean(False)", false};

// Rejected answers fall back to the palette: scheme 3 on a dark palette gives dark; a signed
// Int32(1) or the string 'prefer-dark' on a light palette gives light; UInt32(0) for
// enable-animations is not a boolean, so motion is not reduced.
INSTANTIATE_TEST_SUITE_P(
    Answers, DesktopAppearanceReadTest,
    ::testing::Values(
        ReadCase{"preferDarkOnLightPalette", PortalAnswers{"dbus.UInt32(1)", "dbus.Boolean(True)"},
                 Palette::light, true, false},
        ReadCase{"preferLightOnDarkPalette", PortalAnswers{"dbus.UInt32(2)", "dbus.Boolean(True)"},
                 Palette::dark, false, false},
        ReadCase{"noPreferenceFollowsDarkPalette",
                 PortalAnswers{"dbus.UInt32(0)", "dbus.Boolean(True)"}, Palette::dark, true, false},
        ReadCase{"noPreferenceFollowsLightPalette",
                 PortalAnswers{"dbus.UInt32(0)", "dbus.Boolean(True)"}, Palette::light, false,
                 false},
        ReadCase{"animationsOffReduceMotion",
                 PortalAnswers{"dbus.UInt32(2)", "dbus.Boolean(False)"}, Palette::light, false,
                 true},
        ReadCase{"schemeOutOfRangeIsIgnored", PortalAnswers{"dbus.UInt32(3)", "dbus.Boolean(True)"},
                 Palette::dark, true, false},
        ReadCase{"schemeAsSignedIntegerIsIgnored",
                 PortalAnswers{"dbus.Int32(1)", "dbus.Boolean(True)"}, Palette::light, false,
                 false},
        ReadCase{"schemeAsStringIsIgnored",
                 PortalAnswers{"dbus.String('prefer-dark')", "dbus.Boolean(True)"}, Palette::light,
                 false, false},
        ReadCase{"animationsAsNumberIsIgnored", PortalAnswers{"dbus.UInt32(1)", "dbus.UInt32(0)"},
                 Palette::light, true, false},
        ReadCase{"settingsUnknownToPortal", PortalAnswers{"", ""}, Palette::dark, true, false},
        ReadCase{"withoutReadOneReadIsUsed", kOlderPortal, Palette::light, true, true},
        ReadCase{"noPortalFollowsDarkPalette", std::nullopt, Palette::dark, true, false},
        ReadCase{"noPortalFollowsLightPalette", std::nullopt, Palette::light, false, false}),
    [](const auto& info) { return test::caseName(info.param.name); });

// --- Changes while running -----------------------------------------------------------------

struct ChangeCase {
    std::string name;
    QString nameSpace;
    QString key;
    // Sent as the SettingChanged value after the portal's first answer of prefer-light.
    QVariant value;
    Palette palette;
    // Expected dark() of the design system after the signal is handled.
    bool dark;
};

TARNEL_PRINTS_CASE_NAME(ChangeCase)

class DesktopAppearanceChangeTest : public DesktopAppearanceTest,
                                    public ::testing::WithParamInterface<ChangeCase> {};

// The portal starts out preferring light, so only a change that is taken can make it dark.
TEST_P(DesktopAppearanceChangeTest, settingChangedReachesTheDesignSystem) {
    const ChangeCase& c = GetParam();
    usePalette(c.palette);
    // Prefer-light with animations on is the starting state for every change case.
    DBusMock* portal = startPortal({"dbus.UInt32(2)", "dbus.Boolean(True)"});
    ASSERT_NE(portal, nullptr);
    DesktopAppearance& appearance = makeAppearance();
    DesignSystemObject designSystem;
    // Set to dark first so the ASSERT below shows followDesktopAppearance copied the current light
    // state at once.
    designSystem.setDark(true);
    followDesktopAppearance(appearance, designSystem);
    ASSERT_FALSE(designSystem.dark());

    emitSettingChanged(*portal, c.nameSpace, c.key, c.value);
    // Without this wait the check could run before the signal is dispatched on the appearance's
    // connection.
    waitForSignalsHandled();
    EXPECT_EQ(designSystem.dark(), c.dark);
    // Animations were never turned off, so no case may change reduceMotion.
    EXPECT_FALSE(designSystem.reduceMotion());
}

INSTANTIATE_TEST_SUITE_P(
    Signals, DesktopAppearanceChangeTest,
    ::testing::Values(ChangeCase{"preferDark", kAppearance, "color-scheme", QVariant(1u),
                                 Palette::light, true},
                      ChangeCase{"noPreferenceOnDarkPalette", kAppearance, "color-scheme",
                                 QVariant(0u), Palette::dark, true},
                      ChangeCase{"outOfRangeKeepsLastScheme", kAppearance, "color-scheme",
                                 QVariant(9u), Palette::dark, false},
                      ChangeCase{"stringKeepsLastScheme", kAppearance, "color-scheme",
                                 QVariant(QStringLiteral("prefer-dark")), Palette::dark, false},
                      ChangeCase{"doubleVariantKeepsLastScheme", kAppearance, "color-scheme",
                                 QVariant::fromValue(QDBusVariant(1u)), Palette::dark, false},
                      ChangeCase{"sameKeyOfAnotherNamespaceIsIgnored", kInterface, "color-scheme",
                                 QVariant(1u), Palette::dark, false}),
    [](const auto& info) { return test::caseName(info.param.name); });

// The tray's bar is as dark as the desktop states; the palette alone states nothing of it.
struct StatedCase {
    std::string name;
    std::optional<PortalAnswers> portal;
    // Expected statedDark(): empty when the desktop states no scheme, whatever the palette shows.
    std::optional<bool> stated;
};

TARNEL_PRINTS_CASE_NAME(StatedCase)

class DesktopAppearanceStatedTest : public DesktopAppearanceTest,
                                    public ::testing::WithParamInterface<StatedCase> {};

TEST_P(DesktopAppearanceStatedTest, onlyThePortalStatesAScheme) {
    // A dark palette throughout shows that the palette alone never produces a stated value.
    usePalette(Palette::dark);
    if (GetParam().portal) {
        ASSERT_NE(startPortal(*GetParam().portal), nullptr);
    }
    EXPECT_EQ(makeAppearance().statedDark(), GetParam().stated);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DesktopAppearanceStatedTest,
    ::testing::Values(
        StatedCase{"preferDark", PortalAnswers{"dbus.UInt32(1)", "dbus.Boolean(True)"}, true},
        StatedCase{"preferLight", PortalAnswers{"dbus.UInt32(2)", "dbus.Boolean(True)"}, false},
        StatedCase{"noPreference", PortalAnswers{"dbus.UInt32(0)", "dbus.Boolean(True)"},
                   std::nullopt},
        StatedCase{"noPortal", std::nullopt, std::nullopt}),
    [](const auto& info) { return test::caseName(info.param.name); });

// A scheme stated where the palette already agreed changes what the tray is told, not isDark().
TEST_F(DesktopAppearanceTest, aSchemeStatedLaterIsAChangeEvenWhereThePaletteAgreed) {
    // No preference on a light palette gives isDark() false; prefer-light then keeps isDark()
    // false but moves statedDark() from empty to false, which must still emit changed exactly
    // once.
    usePalette(Palette::light);
    DBusMock* portal = startPortal({"dbus.UInt32(0)", "dbus.Boolean(True)"});
    ASSERT_NE(portal, nullptr);
    DesktopAppearance& appearance = makeAppearance();
    int changes = 0;
    QObject::connect(&appearance, &DesktopAppearance::changed, [&changes] { ++changes; });

    emitSettingChanged(*portal, kAppearance, "color-scheme", QVariant(2u));
    waitForSignalsHandled();
    EXPECT_FALSE(appearance.isDark());
    EXPECT_EQ(appearance.statedDark(), false);
    EXPECT_EQ(changes, 1);
}

TEST_F(DesktopAppearanceTest, animationsTurnedOffAndOnAgainReachTheDesignSystem) {
    DBusMock* portal = startPortal({"dbus.UInt32(0)", "dbus.Boolean(True)"});
    ASSERT_NE(portal, nullptr);
    DesignSystemObject designSystem;
    followDesktopAppearance(makeAppearance(), designSystem);

    // A plain bool reaches the signal's v argument as a dbus boolean.
    emitSettingChanged(*portal, kInterface, "enable-animations", false);
    waitForSignalsHandled();
    EXPECT_TRUE(designSystem.reduceMotion());

    emitSettingChanged(*portal, kInterface, "enable-animations", true);
    waitForSignalsHandled();
    EXPECT_FALSE(designSystem.reduceMotion());
}

// Without a portal the appearance has to pick palette changes up as they happen, so each switch is
// waited for in the event loop.
TEST_F(DesktopAppearanceTest, withoutPortalThePaletteIsFollowed) {
    usePalette(Palette::light);
    DesignSystemObject designSystem;
    followDesktopAppearance(makeAppearance(), designSystem);
    ASSERT_FALSE(designSystem.dark());

    usePalette(Palette::dark);
    EXPECT_TRUE(runQtLoopUntil([&designSystem] { return designSystem.dark(); }));
    usePalette(Palette::light);
    EXPECT_TRUE(runQtLoopUntil([&designSystem] { return !designSystem.dark(); }));
}

TEST_F(DesktopAppearanceTest, paletteChangeDoesNotOverruleThePortalsPreference) {
    usePalette(Palette::light);
    ASSERT_NE(startPortal({"dbus.UInt32(2)", "dbus.Boolean(True)"}), nullptr);
    DesktopAppearance& appearance = makeAppearance();
    int changes = 0;
    QObject::connect(&appearance, &DesktopAppearance::changed, [&changes] { ++changes; });

    // The portal prefers light, so a dark palette must change neither isDark() nor emit changed;
    // processEvents lets the palette change be delivered first.
    usePalette(Palette::dark);
    QCoreApplication::processEvents();
    EXPECT_FALSE(appearance.isDark());
    EXPECT_EQ(changes, 0);
}

// --- Environment overrides -----------------------------------------------------------------

struct OverrideCase {
    std::string name;
    std::optional<std::string> appearanceVariable;
    std::optional<std::string> reduceMotionVariable;
    // Always started, since the test sends signals to it after checking the first state.
    PortalAnswers portal;
    bool dark;
    bool reducesMotion;
};

TARNEL_PRINTS_CASE_NAME(OverrideCase)

class DesktopAppearanceOverrideTest : public DesktopAppearanceTest,
                                      public ::testing::WithParamInterface<OverrideCase> {};

TEST_P(DesktopAppearanceOverrideTest, environmentWinsOverPortalAndItsChanges) {
    const OverrideCase& c = GetParam();
    usePalette(Palette::light);
    DBusMock* portal = startPortal(c.portal);
    ASSERT_NE(portal, nullptr);
    // Both variables are in place before makeAppearance constructs the appearance and stay for the
    // rest of the test.
    const ScopedEnv appearanceVariable(kAppearanceOverrideVariable, c.appearanceVariable);
    const ScopedEnv reduceMotionVariable(kReduceMotionOverrideVariable, c.reduceMotionVariable);
    DesignSystemObject designSystem;
    followDesktopAppearance(makeAppearance(), designSystem);
    EXPECT_EQ(designSystem.dark(), c.dark);
    EXPECT_EQ(designSystem.reduceMotion(), c.reducesMotion);

    // The desktop turning to the opposite of what is shown moves nothing that is overridden.
    emitSettingChanged(*portal, kAppearance, "color-scheme", c.dark ? 2u : 1u);
    // Animations enabled exactly when motion is expected reduced, which again is the opposite of
    // what is shown.
    emitSettingChanged(*portal, kInterface, "enable-animations", c.reducesMotion);
    waitForSignalsHandled();
    // Only recognised values override; with any other value the portal still decides, and the
    // opposite signals just sent may move what is shown.
    if (c.appearanceVariable == "light" || c.appearanceVariable == "dark") {
        EXPECT_EQ(designSystem.dark(), c.dark);
    }
    if (c.reduceMotionVariable == "0" || c.reduceMotionVariable == "1") {
        EXPECT_EQ(designSystem.reduceMotion(), c.reducesMotion);
    }
}

// unknownValuesLeaveThePortal gives "Dark" and "yes", neither of which is taken, so the portal's
// prefer-dark with animations off yields dark and reduced motion.
INSTANTIATE_TEST_SUITE_P(Variables, DesktopAppearanceOverrideTest,
                         ::testing::Values(OverrideCase{"darkOverPreferLight",
                                                        "dark",
                                                        std::nullopt,
                                                        {"dbus.UInt32(2)", "dbus.Boolean(True)"},
                                                        true,
                                                        false},
                                           OverrideCase{"lightOverPreferDark",
                                                        "light",
                                                        std::nullopt,
                                                        {"dbus.UInt32(1)", "dbus.Boolean(True)"},
                                                        false,
                                                        false},
                                           OverrideCase{"reduceMotionOverAnimationsOn",
                                                        std::nullopt,
                                                        "1",
                                                        {"dbus.UInt32(2)", "dbus.Boolean(True)"},
                                                        false,
                                                        true},
                                           OverrideCase{"fullMotionOverAnimationsOff",
                                                        std::nullopt,
                                                        "0",
                                                        {"dbus.UInt32(2)", "dbus.Boolean(False)"},
                                                        false,
                                                        false},
                                           OverrideCase{"bothOverridden",
                                                        "dark",
                                                        "1",
                                                        {"dbus.UInt32(2)", "dbus.Boolean(True)"},
                                                        true,
                                                        true},
                                           OverrideCase{"unknownValuesLeaveThePortal",
                                                        "Dark",
                                                        "yes",
                                                        {"dbus.UInt32(1)", "dbus.Boolean(False)"},
                                                        true,
                                                        true}),
                         [](const auto& info) { return test::caseName(info.param.name); });

// --- The values alone ----------------------------------------------------------------------

struct SchemeCase {
    std::string name;
    QVariant value;
    // Empty when the value is refused.
    std::optional<ColorScheme> scheme;
};

TARNEL_PRINTS_CASE_NAME(SchemeCase)

class ColorSchemeValueTest : public ::testing::TestWithParam<SchemeCase> {};

TEST_P(ColorSchemeValueTest, onlyKnownUnsignedValuesAreTaken) {
    EXPECT_EQ(colorSchemeFrom(GetParam().value), GetParam().scheme);
}

// Only unsigned 0, 1 and 2 map to a scheme; an out-of-range unsigned, a signed 1, a boolean and an
// empty QVariant are all refused.
INSTANTIATE_TEST_SUITE_P(
    Values, ColorSchemeValueTest,
    ::testing::Values(SchemeCase{"zero", QVariant(0u), ColorScheme::noPreference},
                      SchemeCase{"one", QVariant(1u), ColorScheme::preferDark},
                      SchemeCase{"two", QVariant(2u), ColorScheme::preferLight},
                      SchemeCase{"three", QVariant(3u), std::nullopt},
                      SchemeCase{"largest", QVariant(0xffffffffu), std::nullopt},
                      SchemeCase{"signedOne", QVariant(1), std::nullopt},
                      SchemeCase{"trueValue", QVariant(true), std::nullopt},
                      SchemeCase{"nothing", QVariant(), std::nullopt}),
    [](const auto& info) { return test::caseName(info.param.name); });

} // namespace
} // namespace tarnel::test
