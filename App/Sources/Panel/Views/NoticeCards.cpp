/*
 * Builds notice cards, all tinted with the warning colour and labelled for dismissal only when
 * dismissible, and the fixed agent empty-state notice.
 */
#include "Panel/Views/NoticeCards.h"

#include "Texts/Panel.h"
#include "Texts/Symbols.h"

#include <utility>

namespace tarnel {

NoticeCard noticeCard(std::string systemImage, std::string title, std::string detail,
                      bool isDismissible) {
    return NoticeCard{
        .content = NoticeCardContent{std::move(systemImage), std::move(title), std::move(detail),
                                     Tint::statusWarning},
        .isDismissible = isDismissible,
        .dismissLabel = isDismissible ? std::string{texts::kDismiss} : std::string{},
    };
}

AgentEmptyState agentEmptyState() {
    return AgentEmptyState{std::string{symbols::kTerminal}, std::string{texts::kNoAgentConnected},
                           std::string{texts::kNoAgentExplanation}};
}

} // namespace tarnel
