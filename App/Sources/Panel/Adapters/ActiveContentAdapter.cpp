#include "Panel/Adapters/ActiveContentAdapter.h"

#include <utility>

namespace tarnel {

ActiveContentAdapter::ActiveContentAdapter(std::function<ActiveContentInput()> read,
                                           std::function<void()> extend, QObject* parent)
    : ViewModelAdapter(parent), read_(std::move(read)), extend_(std::move(extend)) {
    refresh();
}

QVariantMap ActiveContentAdapter::compute() {
    const ActiveContent content = activeContent(read_());
    QVariantMap view{{"showsAgentContent", content.showsAgentContent}};
    if (content.extendButton) {
        view.insert("extendButton", QVariantMap{{"title", qtText(content.extendButton->title)},
                                                {"isEnabled", content.extendButton->isEnabled},
                                                {"help", qtText(content.extendButton->help)}});
    }
    if (content.heatNotice) {
        view.insert("heatNotice", noticeMap(content.heatNotice->content));
    }
    return view;
}

void ActiveContentAdapter::extend() {
    if (extend_) {
        extend_();
    }
}

} // namespace tarnel
