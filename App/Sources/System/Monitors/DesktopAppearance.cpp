/*
 * Works out whether the app should look dark and reduce motion by merging three sources in a fixed
 * order: environment overrides read once at construction, the desktop settings portal over D-Bus,
 * and the application palette's window lightness. The constructor subscribes to SettingChanged and
 * then starts two asynchronous reads. Each read answer and each signal goes through apply, which
 * parses the value and updates a portal field inside changing. changing snapshots isDark,
 * statedDark and reducesMotion before and after the update and emits changed only when one of them
 * moved, so palette events and portal updates share a single notification path.
 */
#include "System/Monitors/DesktopAppearance.h"

#include "DesignSystem/DesignSystemObject.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace tarnel {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");
const QString kInterfaceNamespace = QStringLiteral("org.gnome.desktop.interface");
const QString kEnableAnimationsKey = QStringLiteral("enable-animations");

// The portal's numbers for `color-scheme`.
constexpr uint kNoPreference = 0;
constexpr uint kPreferDark = 1;
constexpr uint kPreferLight = 2;

// Lightness (0-255) under which the palette's window colour counts as dark.
constexpr int kDarkLightnessBound = 128;

// The comparison is exact, so "Dark", "DARK" or an unset variable give no override and leave the
// decision to the portal and palette.
std::optional<bool> darkOverride() {
    const QString value = qEnvironmentVariable(kAppearanceOverrideVariable);
    if (value == QLatin1String("dark")) {
        return true;
    }
    if (value == QLatin1String("light")) {
        return false;
    }
    return std::nullopt;
}

// Only exactly "1" or "0" count; "true" or "yes" give no override.
std::optional<bool> reduceMotionOverride() {
    const QString value = qEnvironmentVariable(kReduceMotionOverrideVariable);
    if (value == QLatin1String("1")) {
        return true;
    }
    if (value == QLatin1String("0")) {
        return false;
    }
    return std::nullopt;
}

// The value inside one D-Bus variant; an invalid QVariant when `value` is not a variant.
QVariant unwrapped(const QVariant& value) {
    // Anything that is not a QDBusVariant gives an invalid QVariant, which colorSchemeFrom and
    // enableAnimationsFrom then reject, so apply changes nothing.
    if (value.metaType() != QMetaType::fromType<QDBusVariant>()) {
        return {};
    }
    return value.value<QDBusVariant>().variant();
}

} // namespace

// Only an unsigned value is accepted: uint 1 gives preferDark, a signed int 1 or uint 3 gives
// nothing, and apply then keeps the last good value.
std::optional<ColorScheme> colorSchemeFrom(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<uint>()) {
        return std::nullopt;
    }
    switch (value.toUInt()) {
    case kNoPreference:
        return ColorScheme::noPreference;
    case kPreferDark:
        return ColorScheme::preferDark;
    case kPreferLight:
        return ColorScheme::preferLight;
    default:
        return std::nullopt;
    }
}

std::optional<bool> enableAnimationsFrom(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<bool>()) {
        return std::nullopt;
    }
    return value.toBool();
}

DesktopAppearance::DesktopAppearance(QDBusConnection sessionBus, QObject* parent)
    : QObject(parent), bus_(std::move(sessionBus)), darkOverride_(darkOverride()),
      reduceMotionOverride_(reduceMotionOverride()), paletteDark_(paletteIsDark()) {
    // Filtering the application object is what lets eventFilter see ApplicationPaletteChange;
    // without an application instance, palette changes are never followed.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(this);
    }
    // Subscribed before reading, so that no change falls between the answer and the subscription.
    bus_.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"),
                 this, SLOT(settingChanged(QString, QString, QDBusVariant)));
    // readAnswered decrements the count once per setting. A ReadOne that falls back to Read
    // returns without decrementing, so only the retry's answer counts.
    constexpr int kSettingsRead = 2;
    pendingReads_ = kSettingsRead;
    read(kAppearanceNamespace, kColorSchemeKey, ReadMethod::readOne);
    read(kInterfaceNamespace, kEnableAnimationsKey, ReadMethod::readOne);
}

DesktopAppearance::~DesktopAppearance() {
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
    }
}

template <typename Change>
void DesktopAppearance::changing(Change change) {
    // The three values are captured before the mutation so that a change hidden by a higher source
    // does not emit changed; for example, a new palette under a dark override.
    const bool wasDark = isDark();
    const std::optional<bool> wasStatedDark = statedDark();
    const bool reducedMotion = reducesMotion();
    change();
    if (wasDark != isDark() || wasStatedDark != statedDark() || reducedMotion != reducesMotion()) {
        emit changed();
    }
}

bool DesktopAppearance::isDark() const {
    // For example, with no override and a portal that answers noPreference, statedDark is empty,
    // and a window lightness of 40 makes isDark true.
    return statedDark().value_or(paletteDark_);
}

std::optional<bool> DesktopAppearance::statedDark() const {
    // The override wins even when the portal states the opposite.
    return darkOverride_ ? darkOverride_ : portalDark_;
}

bool DesktopAppearance::reducesMotion() const {
    if (reduceMotionOverride_) {
        return *reduceMotionOverride_;
    }
    // With neither an override nor a portal answer, motion is not reduced.
    return portalReduceMotion_.value_or(false);
}

bool DesktopAppearance::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange &&
        watched == QCoreApplication::instance()) {
        changing([this] { paletteDark_ = paletteIsDark(); });
    }
    // The base result is returned, so the palette event is observed and never consumed.
    return QObject::eventFilter(watched, event);
}

void DesktopAppearance::settingChanged(const QString& nameSpace, const QString& key,
                                       const QDBusVariant& value) {
    // QDBusVariant::variant() removes the signal's one wrapping layer, giving the same shape that
    // a ReadOne answer has after unwrapped.
    apply(nameSpace, key, value.variant());
}

void DesktopAppearance::read(const QString& nameSpace, const QString& key, ReadMethod method) {
    callAsync(
        bus_,
        methodCall(kPortalService, kPortalPath, kSettingsInterface,
                   method == ReadMethod::readOne ? QStringLiteral("ReadOne")
                                                 : QStringLiteral("Read"),
                   {nameSpace, key}),
        this,
        [this, nameSpace, key, method](const DBusReply& reply) {
            readAnswered(nameSpace, key, method, reply);
        },
        kPortalReadTimeout);
}

void DesktopAppearance::readAnswered(const QString& nameSpace, const QString& key,
                                     ReadMethod method, const DBusReply& reply) {
    // Portals older than ReadOne have only Read, which wraps the value in one more variant.
    if (!reply && method == ReadMethod::readOne &&
        reply.error() == "org.freedesktop.DBus.Error.UnknownMethod") {
        // The retry's own answer decrements pendingReads_ later; decrementing here as well would
        // settle too early.
        read(nameSpace, key, ReadMethod::read);
        return;
    }
    // A failed, timed-out or empty reply applies nothing but still counts as answered.
    if (reply && !reply->isEmpty()) {
        const QVariant value = reply->front();
        // ReadOne wraps the value in one variant and Read in two nested ones; each unwrapped call
        // peels one layer.
        apply(nameSpace, key,
              method == ReadMethod::readOne ? unwrapped(value) : unwrapped(unwrapped(value)));
    }
    --pendingReads_;
}

void DesktopAppearance::apply(const QString& nameSpace, const QString& key, const QVariant& value) {
    // A value of the wrong type or out of range says nothing; the last good one stays.
    if (nameSpace == kAppearanceNamespace && key == kColorSchemeKey) {
        if (const auto scheme = colorSchemeFrom(value)) {
            changing([this, scheme] {
                // noPreference clears the portal's statement so the palette decides again;
                // preferLight stores false.
                portalDark_ = *scheme == ColorScheme::noPreference
                                  ? std::nullopt
                                  : std::optional<bool>(*scheme == ColorScheme::preferDark);
            });
        }
    } else if (nameSpace == kInterfaceNamespace && key == kEnableAnimationsKey) {
        if (const auto enabled = enableAnimationsFrom(value)) {
            // Stored inverted: enable-animations false means reduce motion.
            changing([this, enabled] { portalReduceMotion_ = !*enabled; });
        }
    }
}

bool DesktopAppearance::paletteIsDark() {
    // Without a GUI application there is no palette to read, so the appearance counts as light.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return false;
    }
    // A lightness of 127 counts as dark and 128 as light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < kDarkLightnessBound;
}

void followDesktopAppearance(DesktopAppearance& appearance, DesignSystemObject& designSystem) {
    // Both objects are captured by reference. Using designSystem as the connection context ends
    // the connection when designSystem is destroyed.
    const auto apply = [&appearance, &designSystem] {
        designSystem.setDark(appearance.isDark());
        designSystem.setReduceMotion(appearance.reducesMotion());
    };
    // Applied once now, because changed only fires on later moves.
    apply();
    QObject::connect(&appearance, &DesktopAppearance::changed, &designSystem, apply);
}

} // namespace tarnel
