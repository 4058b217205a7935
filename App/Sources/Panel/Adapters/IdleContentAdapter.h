// The idle content's view model for QML: the forced-action and end banners, the mode picker and
// the chosen mode's block, with the picker's, the banners' and the Cancel button's actions.
#pragma once

#include "Panel/Adapters/ViewAdapter.h"
#include "Panel/Adapters/ViewValues.h"
#include "Panel/Views/Format.h"
#include "Panel/Views/IdleContent.h"

#include <QString>
#include <QStringList>
#include <QtQmlIntegration>
#include <functional>

namespace tarnel {

// The chosen mode's own block under the picker; Timer and Until show theirs in the hero.
namespace IdleModeBlock {
Q_NAMESPACE
QML_ELEMENT

enum Value { Nothing, Unlimited, Agent };
Q_ENUM_NS(Value)

} // namespace IdleModeBlock

// The idle content's values: the banners, the mode picker and the chosen mode's block.
struct IdleContentValue {
    Q_GADGET
    QML_VALUE_TYPE(idleContent)
    Q_PROPERTY(bool hasForcedActionBanner MEMBER hasForcedActionBanner)
    Q_PROPERTY(tarnel::NoticeValue forcedActionNotice MEMBER forcedActionNotice)
    Q_PROPERTY(QString forcedActionCancelTitle MEMBER forcedActionCancelTitle)
    Q_PROPERTY(bool hasEndBanner MEMBER hasEndBanner)
    Q_PROPERTY(tarnel::NoticeValue endNotice MEMBER endNotice)
    Q_PROPERTY(QString endDismissLabel MEMBER endDismissLabel)
    Q_PROPERTY(QList<QString> modeTitles MEMBER modeTitles)
    Q_PROPERTY(QString modePickerLabel MEMBER modePickerLabel)
    Q_PROPERTY(int selectedMode MEMBER selectedMode)
    Q_PROPERTY(tarnel::IdleModeBlock::Value modeBlock MEMBER modeBlock)
    Q_PROPERTY(QString unlimitedSymbol MEMBER unlimitedSymbol)
    Q_PROPERTY(QString unlimitedText MEMBER unlimitedText)

public:
    bool hasForcedActionBanner = false;
    NoticeValue forcedActionNotice{};
    QString forcedActionCancelTitle{};
    bool hasEndBanner = false;
    NoticeValue endNotice{};
    QString endDismissLabel{};
    QStringList modeTitles{};
    QString modePickerLabel{};
    // An index into `modeTitles`.
    int selectedMode = 0;
    IdleModeBlock::Value modeBlock = IdleModeBlock::Nothing;
    QString unlimitedSymbol{};
    QString unlimitedText{};

    bool operator==(const IdleContentValue&) const = default;
};

class IdleContentAdapter final : public tarnel::ViewAdapter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Views are made by the application")
    Q_PROPERTY(tarnel::IdleContentValue view READ view NOTIFY changed)

public:
    struct Actions {
        // Writes the chosen mode into the stored preferences.
        std::function<void(SessionMode)> selectMode;
        std::function<void()> dismissEndBanner;
        std::function<void()> cancelForcedAction;
    };

    IdleContentAdapter(std::function<IdleContentInput()> read, const Format& format,
                       Actions actions, QObject* parent = nullptr);

    const IdleContentValue& view() const { return view_; }

    // `index` counts in the picker's order; anything outside it is ignored.
    Q_INVOKABLE void selectMode(int index);
    Q_INVOKABLE void dismissEndBanner();
    Q_INVOKABLE void cancelForcedAction();

private:
    bool update() override;

    std::function<IdleContentInput()> read_;
    const Format& format_;
    Actions actions_;
    IdleContentValue view_;
};

} // namespace tarnel
