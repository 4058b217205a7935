// The settings' Agent page for QML: each agent's connection, what happens when the agents are done,
// the timing, and the connect sheet and failure alert over the page.
#pragma once

#include "Panel/Adapters/ViewAdapter.h"
#include "Panel/Views/Format.h"
#include "Settings/SettingsPageValues.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <string>

namespace tarnel {

class AppModel;

class AgentPageAdapter final : public tarnel::ViewAdapter {
    Q_OBJECT
    QML_ELEMENT
    // Made by the settings pages' adapter, which the window's controller makes.
    QML_UNCREATABLE("The settings window's pages make their adapters.")
    Q_PROPERTY(tarnel::AgentPageValue view READ view NOTIFY changed)
    // The agent whose connect sheet is open ("" for none), and the failure alert's message.
    Q_PROPERTY(QString connecting READ connecting NOTIFY sheetChanged)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY sheetChanged)
public:
    AgentPageAdapter(AppModel& model, const Format& format, std::string home, std::string appName,
                     QObject* parent = nullptr);

    AgentPageValue view() const { return view_; }

    QString connecting() const { return connecting_; }
    QString failureMessage() const;

    Q_INVOKABLE void openConnectSheet(const QString& agent);
    Q_INVOKABLE void cancelConnectSheet();
    Q_INVOKABLE void confirmConnect();
    Q_INVOKABLE void disconnect(const QString& agent);
    Q_INVOKABLE void dismissFailure();
    // Copies the characters from `start` to `end` of the connect sheet's preview as shown, `text`,
    // without the line breaks added at `addedBreaks` to fit its box: the original text.
    Q_INVOKABLE void copyPreview(const QString& text, const QVariantList& addedBreaks, int start,
                                 int end) const;
    Q_INVOKABLE void selectEndAction(int index);
    Q_INVOKABLE void stepGraceDelay(bool up);
    Q_INVOKABLE void setWaitingCountsAsDone(bool on);
    Q_INVOKABLE void stepSafetyCap(bool up);

signals:
    void sheetChanged();

private:
    bool update() override;
    void finishChange(std::optional<std::string> failure);

    AppModel& model_;
    const Format& format_;
    // Abbreviates the agents' file paths.
    std::string home_;
    std::string appName_;
    QString connecting_;
    std::optional<std::string> failure_;
    AgentPageValue view_;
};

} // namespace tarnel
