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

// The active content's values: the "+15 min" button, whether the agent content shows, the heat
// notice.
struct ActiveContentValue {
    Q_GADGET
    QML_VALUE_TYPE(activeContent)
    Q_PROPERTY(bool hasExtendButton MEMBER hasExtendButton)
    Q_PROPERTY(QString extendTitle MEMBER extendTitle)
    Q_PROPERTY(bool isExtendEnabled MEMBER isExtendEnabled)
    Q_PROPERTY(QString extendHelp MEMBER extendHelp)
    Q_PROPERTY(bool showsAgentContent MEMBER showsAgentContent)
    Q_PROPERTY(bool hasHeatNotice MEMBER hasHeatNotice)
    Q_PROPERTY(tarnel::NoticeValue heatNotice MEMBER heatNotice)

public:
    bool hasExtendButton = false;
    QString extendTitle{};
    bool isExtendEnabled = false;
    // The extend button's tooltip; empty while it is enabled.
    QString extendHelp{};
    bool showsAgentContent = false;
    bool hasHeatNotice = false;
    NoticeValue heatNotice{};

    bool operator==(const ActiveContentValue&) const = default;
};

class ActiveContentAdapter final : public tarnel::ViewAdapter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Views are made by the application")
    Q_PROPERTY(tarnel::ActiveContentValue view READ view NOTIFY changed)

public:
    ActiveContentAdapter(std::function<ActiveContentInput()> read, std::function<void()> extend,
                         QObject* parent = nullptr);

    const ActiveContentValue& view() const { return view_; }

    Q_INVOKABLE void extend();

private:
    bool update() override;

    std::function<ActiveContentInput()> read_;
    std::function<void()> extend_;
    ActiveContentValue view_;
};

} // namespace tarnel
