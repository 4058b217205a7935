// The active content's view model for QML: the "+15 min" button, whether the agent content shows,
// and the heat notice, with the extension's action.
#pragma once

#include "Panel/Adapters/ViewAdapter.h"
#include "Panel/Adapters/ViewValues.h"
#include "Panel/Views/ActiveContent.h"

#include <QString>
#include <QtQmlIntegration>
#include <functional>

namespace tarnel {

class ActiveContentAdapter final : public tarnel::ViewAdapter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Views are made by the application")
    Q_PROPERTY(bool hasExtendButton READ hasExtendButton NOTIFY changed)
    Q_PROPERTY(QString extendTitle READ extendTitle NOTIFY changed)
    Q_PROPERTY(bool isExtendEnabled READ isExtendEnabled NOTIFY changed)
    // The extend button's tooltip; empty while it is enabled.
    Q_PROPERTY(QString extendHelp READ extendHelp NOTIFY changed)
    Q_PROPERTY(bool showsAgentContent READ showsAgentContent NOTIFY changed)
    Q_PROPERTY(bool hasHeatNotice READ hasHeatNotice NOTIFY changed)
    Q_PROPERTY(tarnel::NoticeValue heatNotice READ heatNotice NOTIFY changed)

public:
    ActiveContentAdapter(std::function<ActiveContentInput()> read, std::function<void()> extend,
                         QObject* parent = nullptr);

    bool hasExtendButton() const { return values_.hasExtendButton; }
    QString extendTitle() const { return values_.extendTitle; }
    bool isExtendEnabled() const { return values_.isExtendEnabled; }
    QString extendHelp() const { return values_.extendHelp; }
    bool showsAgentContent() const { return values_.showsAgentContent; }
    bool hasHeatNotice() const { return values_.hasHeatNotice; }
    NoticeValue heatNotice() const { return values_.heatNotice; }

    Q_INVOKABLE void extend();

private:
    struct Values {
        bool hasExtendButton = false;
        QString extendTitle{};
        bool isExtendEnabled = false;
        QString extendHelp{};
        bool showsAgentContent = false;
        bool hasHeatNotice = false;
        NoticeValue heatNotice{};

        bool operator==(const Values&) const = default;
    };

    bool update() override;

    std::function<ActiveContentInput()> read_;
    std::function<void()> extend_;
    Values values_;
};

} // namespace tarnel
