// The idle content's view model for QML: the forced-action and end banners, the mode picker and
// the chosen mode's block, with the picker's, the banners' and the Cancel button's actions.
#pragma once

#include "Panel/Adapters/ViewModelAdapter.h"
#include "Panel/Views/Format.h"
#include "Panel/Views/IdleContent.h"

#include <functional>

namespace tarnel {

class IdleContentAdapter final : public ViewModelAdapter {
    Q_OBJECT

public:
    struct Actions {
        // Writes the chosen mode into the stored preferences.
        std::function<void(SessionMode)> selectMode;
        std::function<void()> dismissEndBanner;
        std::function<void()> cancelForcedAction;
    };

    IdleContentAdapter(std::function<IdleContentInput()> read, const Format& format,
                       Actions actions, QObject* parent = nullptr);

    // `index` counts in the picker's order; anything outside it is ignored.
    Q_INVOKABLE void selectMode(int index);
    Q_INVOKABLE void dismissEndBanner();
    Q_INVOKABLE void cancelForcedAction();

protected:
    QVariantMap compute() override;

private:
    std::function<IdleContentInput()> read_;
    const Format& format_;
    Actions actions_;
};

} // namespace tarnel
