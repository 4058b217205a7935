// UPower's bus names and its device types, shared by the power-source and lid monitors.
#pragma once

#include <QString>

namespace tarnel::upower {

inline const QString service = QStringLiteral("org.freedesktop.UPower");
inline const QString path = QStringLiteral("/org/freedesktop/UPower");
inline const QString interface = QStringLiteral("org.freedesktop.UPower");
inline const QString deviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
inline const QString displayDevicePath =
    QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
inline const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
inline constexpr unsigned batteryType = 2;

} // namespace tarnel::upower
