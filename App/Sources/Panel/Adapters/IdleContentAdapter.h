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

class IdleContentAdapter final : public tarnel::ViewAdapter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Views are made by the application")
    Q_PROPERTY(bool hasForcedActionBanner READ hasForcedActionBanner NOTIFY changed)
    Q_PROPERTY(tarnel::NoticeValue forcedActionNotice READ forcedActionNotice NOTIFY changed)
    Q_PROPERTY(QString forcedActionCancelTitle READ forcedActionCancelTitle NOTIFY changed)
    Q_PROPERTY(bool hasEndBanner READ hasEndBanner NOTIFY changed)
    Q_PROPERTY(tarnel::NoticeValue endNotice READ endNotice NOTIFY changed)
    Q_PROPERTY(QString endDismissLabel READ endDismissLabel NOTIFY changed)
    Q_PROPERTY(QList<QString> modeTitles READ modeTitles NOTIFY changed)
    Q_PROPERTY(QString modePickerLabel READ modePickerLabel NOTIFY changed)
    // An index into `modeTitles`.
    Q_PROPERTY(int selectedMode READ selectedMode NOTIFY changed)
    Q_PROPERTY(Block modeBlock READ modeBlock NOTIFY changed)
    Q_PROPERTY(QString unlimitedSymbol READ unlimitedSymbol NOTIFY changed)
    Q_PROPERTY(QString unlimitedText READ unlimitedText NOTIFY changed)

public:
    // The chosen mode's own block under the picker; Timer and Until show theirs in the hero.
    enum class Block { Nothing, Unlimited, Agent };
    Q_ENUM(Block)

    struct Actions {
        // Writes the chosen mode into the stored preferences.
        std::function<void(SessionMode)> selectMode;
        std::function<void()> dismissEndBanner;
        std::function<void()> cancelForcedAction;
    };

    IdleContentAdapter(std::function<IdleContentInput()> read, const Format& format,
                       Actions actions, QObject* parent = nullptr);

    bool hasForcedActionBanner() const { return values_.hasForcedActionBanner; }
    NoticeValue forcedActionNotice() const { return values_.forcedActionNotice; }
    QString forcedActionCancelTitle() const { return values_.forcedActionCancelTitle; }
    bool hasEndBanner() const { return values_.hasEndBanner; }
    NoticeValue endNotice() const { return values_.endNotice; }
    QString endDismissLabel() const { return values_.endDismissLabel; }
    QStringList modeTitles() const { return values_.modeTitles; }
    QString modePickerLabel() const { return values_.modePickerLabel; }
    int selectedMode() const { return values_.selectedMode; }
    Block modeBlock() const { return values_.modeBlock; }
    QString unlimitedSymbol() const { return values_.unlimitedSymbol; }
    QString unlimitedText() const { return values_.unlimitedText; }

    // `index` counts in the picker's order; anything outside it is ignored.
    Q_INVOKABLE void selectMode(int index);
    Q_INVOKABLE void dismissEndBanner();
    Q_INVOKABLE void cancelForcedAction();

private:
    struct Values {
        bool hasForcedActionBanner = false;
        NoticeValue forcedActionNotice{};
        QString forcedActionCancelTitle{};
        bool hasEndBanner = false;
        NoticeValue endNotice{};
        QString endDismissLabel{};
        QStringList modeTitles{};
        QString modePickerLabel{};
        int selectedMode = 0;
        Block modeBlock = Block::Nothing;
        QString unlimitedSymbol{};
        QString unlimitedText{};

        bool operator==(const Values&) const = default;
    };

    bool update() override;

    std::function<IdleContentInput()> read_;
    const Format& format_;
    Actions actions_;
    Values values_;
};

} // namespace tarnel
