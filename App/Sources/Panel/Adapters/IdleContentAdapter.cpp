#include "Panel/Adapters/IdleContentAdapter.h"

#include <QStringList>
#include <utility>

namespace tarnel {

namespace {

QString modeBlockName(ModeBlock block) {
    switch (block) {
    case ModeBlock::nothing:
        return {};
    case ModeBlock::unlimited:
        return QStringLiteral("unlimited");
    case ModeBlock::agent:
        return QStringLiteral("agent");
    }
    return {};
}

int modeIndex(SessionMode mode) {
    for (std::size_t index = 0; index < allSessionModes.size(); ++index) {
        if (allSessionModes[index] == mode) {
            return static_cast<int>(index);
        }
    }
    return 0;
}

} // namespace

IdleContentAdapter::IdleContentAdapter(std::function<IdleContentInput()> read, const Format& format,
                                       Actions actions, QObject* parent)
    : ViewModelAdapter(parent), read_(std::move(read)), format_(format),
      actions_(std::move(actions)) {
    refresh();
}

QVariantMap IdleContentAdapter::compute() {
    const IdleContent content = idleContent(read_(), format_);
    QStringList modeTitles;
    for (const ModeOption& option : content.modes) {
        modeTitles.append(qtText(option.title));
    }
    QVariantMap view{
        {"modeTitles", modeTitles},
        {"selectedMode", modeIndex(content.selectedMode)},
        {"modeBlock", modeBlockName(content.modeBlock)},
        {"unlimitedSymbol", qtText(content.unlimited.systemImage)},
        {"unlimitedText", qtText(content.unlimited.text)},
    };
    if (content.forcedActionBanner) {
        QVariantMap banner = noticeMap(content.forcedActionBanner->notice);
        banner.insert("cancelTitle", qtText(content.forcedActionBanner->cancelTitle));
        view.insert("forcedActionBanner", banner);
    }
    if (content.endBanner) {
        QVariantMap banner = noticeMap(content.endBanner->content);
        banner.insert("dismissLabel", qtText(content.endBanner->dismissLabel));
        view.insert("endBanner", banner);
    }
    return view;
}

void IdleContentAdapter::selectMode(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= allSessionModes.size() ||
        !actions_.selectMode) {
        return;
    }
    actions_.selectMode(allSessionModes[static_cast<std::size_t>(index)]);
}

void IdleContentAdapter::dismissEndBanner() {
    if (actions_.dismissEndBanner) {
        actions_.dismissEndBanner();
    }
}

void IdleContentAdapter::cancelForcedAction() {
    if (actions_.cancelForcedAction) {
        actions_.cancelForcedAction();
    }
}

} // namespace tarnel
