/*
 * Registers each panel adapter type with QML under one module URI at version 1.0, as uncreatable.
 * QML can name these types, but creating one from QML fails with the shared message. The
 * registration runs in the initializer of a function-local static. C++ runs that initializer once,
 * even with concurrent callers, so later calls do nothing more.
 */
#include "Panel/Adapters/PanelTypes.h"

#include "Panel/Adapters/ActiveContentAdapter.h"
#include "Panel/Adapters/AgentViewsAdapter.h"
#include "Panel/Adapters/IdleContentAdapter.h"
#include "Panel/Adapters/OptionsGroupAdapter.h"
#include "Panel/Adapters/PanelViewAdapter.h"
#include "Panel/Adapters/SessionHeroAdapter.h"

#include <QQmlEngine>

namespace tarnel {

namespace {

constexpr const char* kUri = "Tarnel.PanelModels";
constexpr int kMajor = 1;
constexpr int kMinor = 0;
const QString kMadeByTheApplication = QStringLiteral("View models are made by the application");

// Every adapter is registered with the same URI, version and refusal message; only the QML type
// name differs.
template <typename Adapter>
void registerAdapter(const char* name) {
    qmlRegisterUncreatableType<Adapter>(kUri, kMajor, kMinor, name, kMadeByTheApplication);
}

} // namespace

void registerPanelTypes() {
    // The lambda's result only triggers the one-time initialization; the value itself is never
    // read.
    static const bool isRegistered = [] {
        registerAdapter<PanelViewAdapter>("PanelViewAdapter");
        registerAdapter<IdleContentAdapter>("IdleContentAdapter");
        registerAdapter<SessionHeroAdapter>("SessionHeroAdapter");
        registerAdapter<ActiveContentAdapter>("ActiveContentAdapter");
        registerAdapter<AgentIdleAdapter>("AgentIdleAdapter");
        registerAdapter<AgentActiveAdapter>("AgentActiveAdapter");
        registerAdapter<OptionsGroupAdapter>("OptionsGroupAdapter");
        return true;
    }();
    (void)isRegistered;
}

} // namespace tarnel
