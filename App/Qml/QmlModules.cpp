// Keeps the application's QML modules in every program that links the application library: their
// plugins are static, and a static plugin reaches the engine only through an import that the
// program itself compiles. Each plugin in turn keeps its module's type registration linked.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tarnel_DesignSystemPlugin)
Q_IMPORT_QML_PLUGIN(Tarnel_Panel_ComponentsPlugin)
Q_IMPORT_QML_PLUGIN(Tarnel_PanelPlugin)
Q_IMPORT_QML_PLUGIN(Tarnel_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Tarnel_SettingsPlugin)
