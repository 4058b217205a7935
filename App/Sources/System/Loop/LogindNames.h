// logind's bus names, shared by the sleep watcher and the idle-sleep assertion.
#pragma once

#include <QString>

namespace tarnel::logind {

inline const QString service = QStringLiteral("org.freedesktop.login1");
inline const QString path = QStringLiteral("/org/freedesktop/login1");
inline const QString interface = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace tarnel::logind
