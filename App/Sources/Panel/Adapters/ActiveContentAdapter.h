// The active content's view model for QML: the "+15 min" button, whether the agent content shows,
// and the heat notice, with the extension's action.
#pragma once

#include "Panel/Adapters/ViewModelAdapter.h"
#include "Panel/Views/ActiveContent.h"

#include <functional>

namespace tarnel {

class ActiveContentAdapter final : public ViewModelAdapter {
    Q_OBJECT

public:
    ActiveContentAdapter(std::function<ActiveContentInput()> read, std::function<void()> extend,
                         QObject* parent = nullptr);

    Q_INVOKABLE void extend();

protected:
    QVariantMap compute() override;

private:
    std::function<ActiveContentInput()> read_;
    std::function<void()> extend_;
};

} // namespace tarnel
