// The desktop's light or dark scheme and its reduce-motion wish, as the settings portal tells them
// (falling back to the palette's lightness), for the design system to follow.
#pragma once

#include "System/Loop/DBusCalls.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariant>
#include <chrono>
#include <optional>

class QDBusVariant;

namespace tarnel {

class DesignSystemObject;

// Force the appearance ("light" or "dark") or reduce motion ("1" or "0") whatever the desktop says,
// for tests and snapshots; any other value is ignored.
inline constexpr const char* kAppearanceOverrideVariable = "TARNEL_APPEARANCE";
inline constexpr const char* kReduceMotionOverrideVariable = "TARNEL_REDUCE_MOTION";

// A portal that has not answered by then is taken as absent; the palette decides meanwhile.
inline constexpr std::chrono::milliseconds kPortalReadTimeout{3000};

// What `color-scheme` of `org.freedesktop.appearance` says; nothing for a value of another type or
// out of range, which the portal must not be trusted with.
enum class ColorScheme { noPreference, preferDark, preferLight };
std::optional<ColorScheme> colorSchemeFrom(const QVariant& value);
// What `enable-animations` of `org.gnome.desktop.interface` says (false: reduce motion); nothing
// for a value that is not a Boolean.
std::optional<bool> enableAnimationsFrom(const QVariant& value);

// Reads both settings once, asynchronously, and follows the portal's SettingChanged. Overrides
// from the environment are read when it is made and win over everything else.
class DesktopAppearance : public QObject {
    Q_OBJECT
public:
    explicit DesktopAppearance(QDBusConnection sessionBus, QObject* parent = nullptr);
    ~DesktopAppearance() override;

    bool isDark() const;
    // Dark or light as the desktop (or the override) states it; nothing where it states neither
    // and the palette alone decides isDark().
    std::optional<bool> statedDark() const;
    bool reducesMotion() const;
    // Both first reads have been answered or given up on.
    bool isSettled() const { return pendingReads_ == 0; }

signals:
    // isDark(), statedDark() or reducesMotion() changed.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void settingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    enum class ReadMethod { readOne, read };

    void read(const QString& nameSpace, const QString& key, ReadMethod method);
    void readAnswered(const QString& nameSpace, const QString& key, ReadMethod method,
                      const DBusReply& reply);
    void apply(const QString& nameSpace, const QString& key, const QVariant& value);
    // Runs `change` and says so when the visible values moved.
    template <typename Change>
    void changing(Change change);
    static bool paletteIsDark();

    QDBusConnection bus_;
    std::optional<bool> darkOverride_;
    std::optional<bool> reduceMotionOverride_;
    std::optional<bool> portalDark_;
    std::optional<bool> portalReduceMotion_;
    bool paletteDark_ = false;
    int pendingReads_ = 0;
};

// Sets `designSystem`'s appearance and reduce motion from `appearance` now and at every change,
// for as long as both live.
void followDesktopAppearance(DesktopAppearance& appearance, DesignSystemObject& designSystem);

} // namespace tarnel
