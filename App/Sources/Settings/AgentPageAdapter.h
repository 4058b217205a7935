// The settings' Agent page for QML: each agent's connection, what happens when the agents are done,
// the timing, and the connect sheet and failure alert over the page.
#pragma once

#include "AgentLine/AgentKind.h"
#include "Panel/Adapters/ViewAdapter.h"
#include "Panel/Views/Format.h"
#include "Settings/SettingsPageValues.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <string>

namespace tarnel {

class AppModel;

// The agent as QML names it, and back; a value that names no agent has none.
AgentKinds::Agent qmlAgent(AgentKind agent);
std::optional<AgentKind> modelAgent(AgentKinds::Agent agent);

class AgentPageAdapter final : public tarnel::ViewAdapter {
    Q_OBJECT
    QML_ELEMENT
    // Made by the settings pages' adapter, which the window's controller makes.
    QML_UNCREATABLE("The settings window's pages make their adapters.")
    Q_PROPERTY(tarnel::AgentPageValue view READ view NOTIFY changed)
public:
    AgentPageAdapter(AppModel& model, const Format& format, std::string home, std::string appName,
                     QObject* parent = nullptr);

    AgentPageValue view() const { return view_; }

    Q_INVOKABLE void openConnectSheet(tarnel::AgentKinds::Agent agent);
    Q_INVOKABLE void cancelConnectSheet();
    Q_INVOKABLE void confirmConnect();
    Q_INVOKABLE void disconnect(tarnel::AgentKinds::Agent agent);
    Q_INVOKABLE void dismissFailure();
    // Copies the characters from `start` to `end` of the connect sheet's preview as shown, `text`,
    // without the line breaks added at `addedBreaks` to fit its box: the original text.
    Q_INVOKABLE void copyPreview(const QString& text, const QList<int>& addedBreaks, int start,
                                 int end) const;
    // A value that names no end action is ignored.
    Q_INVOKABLE void selectEndAction(tarnel::EndActions::Action action);
    Q_INVOKABLE void stepGraceDelay(bool up);
    Q_INVOKABLE void setWaitingCountsAsDone(bool on);
    Q_INVOKABLE void stepSafetyCap(bool up);

private:
    bool update() override;
    void finishChange(std::optional<std::string> failure);

    AppModel& model_;
    const Format& format_;
    // Abbreviates the agents' file paths.
    std::string home_;
    std::string appName_;
    // The agent whose connect sheet is open.
    std::optional<AgentKind> connecting_;
    std::optional<std::string> failure_;
    AgentPageValue view_;
};

} // namespace tarnel
