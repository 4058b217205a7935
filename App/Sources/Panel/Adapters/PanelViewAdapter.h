// The panel frame's view model for QML: the card's slots, the header and the primary action, and
// what a press of the primary action or the settings button asks of the model.
#pragma once

#include "Panel/Adapters/ViewModelAdapter.h"
#include "Panel/Views/Format.h"
#include "Panel/Views/PanelView.h"

#include <functional>
#include <string>

namespace tarnel {

class PanelViewAdapter final : public ViewModelAdapter {
    Q_OBJECT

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

    Q_INVOKABLE void pressPrimary();
    Q_INVOKABLE void openSettings();

protected:
    QVariantMap compute() override;

private:
    std::function<PanelInput()> read_;
    const Format& format_;
    std::string appName_;
    Actions actions_;
    // The state the primary action showed, which a press acts on.
    bool shownActive_ = false;
};

} // namespace tarnel
