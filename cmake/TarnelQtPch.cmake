# Qt's headers cost more of an application source's compile than most sources' own code, and the
# cache compiler's sources of every QML file include the QML engine's whole interface: the
# application's libraries and test suites precompile the headers most of their sources include.
# Only headers whose contents do not change with the Qt modules a target links are listed (QtTest's,
# which differ where Widgets is linked, are not), so that one precompiled set serves every suite.
set(TARNEL_QT_PCH_HEADERS
    <QObject> <QString> <QStringList> <QVariant> <QVariantMap> <QList> <QTimer> <QUrl>
    <QCoreApplication> <QGuiApplication> <QColor> <QImage> <QScreen>
    <QJSEngine> <QJSValue> <QQmlEngine> <QQmlContext> <QQmlComponent> <QtQml/qqmlprivate.h>
    <QtQmlIntegration> <QQuickItem> <QQuickWindow>)
# QtDBus's, for the targets that link it.
set(TARNEL_QT_DBUS_PCH_HEADERS <QDBusConnection> <QDBusMessage> <QDBusArgument>)

# Precompiles the Qt headers above for <target>, together with any further headers given.
function(tarnel_qt_pch target)
    target_precompile_headers(${target} PRIVATE ${TARNEL_QT_PCH_HEADERS} ${ARGN})
endfunction()
