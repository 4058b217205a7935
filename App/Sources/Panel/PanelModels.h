// The panel's seven view models built on the application's model: each reads what its view needs
// from the model on every computation and hands its presses to the model's operations. Made with
// the panel window and kept as long as it.
#pragma once

#include "Panel/Adapters/PanelViewModels.h"
#include "Panel/Views/Format.h"

#include <QObject>
#include <functional>
#include <memory>
#include <string>

namespace tarnel {

class AppModel;
class ShortTimeFormatting;

class PanelModels final : public PanelViewModels {
    Q_OBJECT

public:
    // `appName` is the header's wordmark. `reduceMotion` is read at each computation of the hero,
    // whose numeral changes without rolling digits while it is on.
    PanelModels(AppModel& model, std::unique_ptr<ShortTimeFormatting> shortTime,
                std::string appName, std::function<bool()> reduceMotion, QObject* parent = nullptr);
    ~PanelModels() override;

private:
    std::unique_ptr<ShortTimeFormatting> shortTime_;
    Format format_;
};

} // namespace tarnel
