// The panel frame's view model for QML: the card's slots, the header and the primary action, and
// what a press of the primary action or the settings button asks of the model.
#pragma once

#include "Panel/Adapters/ViewAdapter.h"
#include "Panel/Views/Format.h"
#include "Panel/Views/PanelView.h"

#include <QString>
#include <QtQmlIntegration>
#include <functional>
#include <string>

namespace tarnel {

// Why a start would be refused now, on a warning-tinted surface.
struct StartBlockerValue {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString systemImage MEMBER systemImage)
    Q_PROPERTY(QString text MEMBER text)

public:
    QString systemImage;
    QString text;

    bool operator==(const StartBlockerValue&) const = default;
};

// What the primary action does: start a session or stop the running one.
namespace PrimaryActionKind {
Q_NAMESPACE
QML_ELEMENT

enum Value { Start, Stop };
Q_ENUM_NS(Value)

} // namespace PrimaryActionKind

// The panel frame's values: the card's slots, the header and the primary action.
struct PanelViewValue {
    Q_GADGET
    QML_VALUE_TYPE(panelView)
    Q_PROPERTY(bool isActive MEMBER isActive)
    Q_PROPERTY(bool showsIdleContent MEMBER showsIdleContent)
    Q_PROPERTY(bool showsSessionHero MEMBER showsSessionHero)
    Q_PROPERTY(bool showsActiveContent MEMBER showsActiveContent)
    Q_PROPERTY(QString guardrailSummary MEMBER guardrailSummary)
    Q_PROPERTY(bool hasStartBlocker MEMBER hasStartBlocker)
    Q_PROPERTY(tarnel::StartBlockerValue startBlocker MEMBER startBlocker)
    Q_PROPERTY(QString wordmarkLabel MEMBER wordmarkLabel)
    Q_PROPERTY(QString settingsSymbol MEMBER settingsSymbol)
    Q_PROPERTY(QString settingsLabel MEMBER settingsLabel)
    Q_PROPERTY(QString startTitle MEMBER startTitle)
    Q_PROPERTY(QString stopTitle MEMBER stopTitle)
    Q_PROPERTY(QString primaryTitle MEMBER primaryTitle)
    Q_PROPERTY(tarnel::PrimaryActionKind::Value primaryKind MEMBER primaryKind)
    Q_PROPERTY(bool primaryEnabled MEMBER primaryEnabled)
    Q_PROPERTY(bool primaryIsDefault MEMBER primaryIsDefault)
    Q_PROPERTY(QString announcement MEMBER announcement)
    Q_PROPERTY(double announcementMoment MEMBER announcementMoment)

public:
    bool isActive = false;
    bool showsIdleContent = false;
    bool showsSessionHero = false;
    bool showsActiveContent = false;
    // Empty when no guardrail is in force.
    QString guardrailSummary{};
    bool hasStartBlocker = false;
    StartBlockerValue startBlocker{};
    QString wordmarkLabel{};
    QString settingsSymbol{};
    QString settingsLabel{};
    QString startTitle{};
    QString stopTitle{};
    QString primaryTitle{};
    PrimaryActionKind::Value primaryKind = PrimaryActionKind::Start;
    bool primaryEnabled = false;
    bool primaryIsDefault = false;
    // What a screen reader is told of the latest start or end, and the moment that tells one from
    // the next (seconds since 1970; 0 before the first).
    QString announcement{};
    double announcementMoment = 0;

    bool operator==(const PanelViewValue&) const = default;
};

class PanelViewAdapter final : public tarnel::ViewAdapter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Views are made by the application")
    Q_PROPERTY(tarnel::PanelViewValue view READ view NOTIFY changed)

public:
    struct Actions {
        std::function<void()> start;
        std::function<void()> stop;
        // Opens the settings window on the agent tab.
        std::function<void()> openAgentSettings;
        // Opens the settings window on whatever tab it shows.
        std::function<void()> openSettings;
    };

    PanelViewAdapter(std::function<PanelInput()> read, const Format& format, std::string appName,
                     Actions actions, QObject* parent = nullptr);

    const PanelViewValue& view() const { return view_; }

    Q_INVOKABLE void pressPrimary();
    Q_INVOKABLE void openSettings();

private:
    bool update() override;

    std::function<PanelInput()> read_;
    const Format& format_;
    std::string appName_;
    Actions actions_;
    PanelViewValue view_;
    // The state the primary action showed, which a press acts on.
    bool shownActive_ = false;
};

} // namespace tarnel
