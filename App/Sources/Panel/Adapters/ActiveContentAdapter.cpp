/*
 * Converts the active content, read fresh on each update, into the QML value, and forwards the
 * extend press to the given action.
 */
#include "Panel/Adapters/ActiveContentAdapter.h"

#include <utility>

namespace tarnel {

ActiveContentAdapter::ActiveContentAdapter(std::function<ActiveContentInput()> read,
                                           std::function<void()> extend, QObject* parent)
    : ViewAdapter(parent), read_(std::move(read)), extend_(std::move(extend)) {
    refresh();
}

bool ActiveContentAdapter::update() {
    const ActiveContent content = activeContent(read_());
    ActiveContentValue next{.showsAgentContent = content.showsAgentContent};
    // Without an extend button or a heat notice, the value keeps its defaults: false flags and
    // empty texts.
    if (content.extendButton) {
        next.hasExtendButton = true;
        next.extendTitle = qtText(content.extendButton->title);
        next.isExtendEnabled = content.extendButton->isEnabled;
        next.extendHelp = qtText(content.extendButton->help);
    }
    if (content.heatNotice) {
        next.hasHeatNotice = true;
        next.heatNotice = noticeValue(content.heatNotice->content);
    }
    return keep(view_, std::move(next));
}

void ActiveContentAdapter::extend() {
    // An empty action makes the press do nothing.
    if (extend_) {
        extend_();
    }
}

} // namespace tarnel
