/*
 * Registers the design system's types and the seven panel adapters with QML under one module, as
 * types that QML can refer to but never create; a creation attempt fails with the message below.
 */
#include "Panel/PanelTypes.h"

#include "DesignSystem/DesignSystemQml.h"
#include "Panel/ActiveContentAdapter.h"
#include "Panel/AgentViewsAdapter.h"
#include "Panel/IdleContentAdapter.h"
#include "Panel/OptionsGroupAdapter.h"
#include "Panel/PanelViewAdapter.h"
#include "Panel/SessionHeroAdapter.h"

#include <QQmlEngine>

namespace tarnel {

namespace {

constexpr const char* kUri = "Tarnel.PanelModels";
constexpr int kMajor = 1;
constexpr int kMinor = 0;
const QString kMadeByTheApplication = QStringLiteral("View models are made by the application");

template <typename Adapter>
void registerAdapter(const char* name) {
    qmlRegisterUncreatableType<Adapter>(kUri, kMajor, kMinor, name, kMadeByTheApplication);
}

} // namespace

void registerPanelTypes() {
    // A function-local static is initialised exactly once, even with concurrent callers, so
    // repeated calls register nothing twice.
    static const bool isRegistered = [] {
        registerDesignSystemTypes();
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
