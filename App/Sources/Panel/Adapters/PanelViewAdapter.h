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

class PanelViewAdapter final : public tarnel::ViewAdapter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Views are made by the application")
    Q_PROPERTY(bool isActive READ isActive NOTIFY changed)
    Q_PROPERTY(bool showsIdleContent READ showsIdleContent NOTIFY changed)
    Q_PROPERTY(bool showsSessionHero READ showsSessionHero NOTIFY changed)
    Q_PROPERTY(bool showsActiveContent READ showsActiveContent NOTIFY changed)
    // Empty when no guardrail is in force.
    Q_PROPERTY(QString guardrailSummary READ guardrailSummary NOTIFY changed)
    Q_PROPERTY(bool hasStartBlocker READ hasStartBlocker NOTIFY changed)
    Q_PROPERTY(tarnel::StartBlockerValue startBlocker READ startBlocker NOTIFY changed)
    Q_PROPERTY(QString wordmarkLabel READ wordmarkLabel NOTIFY changed)
    Q_PROPERTY(QString settingsSymbol READ settingsSymbol NOTIFY changed)
    Q_PROPERTY(QString settingsLabel READ settingsLabel NOTIFY changed)
    Q_PROPERTY(QString startTitle READ startTitle NOTIFY changed)
    Q_PROPERTY(QString stopTitle READ stopTitle NOTIFY changed)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY changed)
    Q_PROPERTY(Kind primaryKind READ primaryKind NOTIFY changed)
    Q_PROPERTY(bool primaryEnabled READ primaryEnabled NOTIFY changed)
    Q_PROPERTY(bool primaryIsDefault READ primaryIsDefault NOTIFY changed)

public:
    // What the primary action does: start a session or stop the running one.
    enum class Kind { Start, Stop };
    Q_ENUM(Kind)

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

    bool isActive() const { return values_.isActive; }
    bool showsIdleContent() const { return values_.showsIdleContent; }
    bool showsSessionHero() const { return values_.showsSessionHero; }
    bool showsActiveContent() const { return values_.showsActiveContent; }
    QString guardrailSummary() const { return values_.guardrailSummary; }
    bool hasStartBlocker() const { return values_.hasStartBlocker; }
    StartBlockerValue startBlocker() const { return values_.startBlocker; }
    QString wordmarkLabel() const { return values_.wordmarkLabel; }
    QString settingsSymbol() const { return values_.settingsSymbol; }
    QString settingsLabel() const { return values_.settingsLabel; }
    QString startTitle() const { return values_.startTitle; }
    QString stopTitle() const { return values_.stopTitle; }
    QString primaryTitle() const { return values_.primaryTitle; }
    Kind primaryKind() const { return values_.primaryKind; }
    bool primaryEnabled() const { return values_.primaryEnabled; }
    bool primaryIsDefault() const { return values_.primaryIsDefault; }

    Q_INVOKABLE void pressPrimary();
    Q_INVOKABLE void openSettings();

private:
    struct Values {
        bool isActive = false;
        bool showsIdleContent = false;
        bool showsSessionHero = false;
        bool showsActiveContent = false;
        QString guardrailSummary{};
        bool hasStartBlocker = false;
        StartBlockerValue startBlocker{};
        QString wordmarkLabel{};
        QString settingsSymbol{};
        QString settingsLabel{};
        QString startTitle{};
        QString stopTitle{};
        QString primaryTitle{};
        Kind primaryKind = Kind::Start;
        bool primaryEnabled = false;
        bool primaryIsDefault = false;

        bool operator==(const Values&) const = default;
    };

    bool update() override;

    std::function<PanelInput()> read_;
    const Format& format_;
    std::string appName_;
    Actions actions_;
    Values values_;
    // The state the primary action showed, which a press acts on.
    bool shownActive_ = false;
};

} // namespace tarnel
