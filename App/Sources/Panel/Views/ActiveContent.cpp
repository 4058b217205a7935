/*
 * Turns the running session, whether it may be extended and whether the machine runs hot into the
 * card's optional parts; with no session every part stays empty or false.
 */
#include "Panel/Views/ActiveContent.h"

#include "Texts/Common.h"
#include "Texts/Panel.h"
#include "Texts/Symbols.h"

namespace tarnel {

ActiveContent activeContent(const ActiveContentInput& input) {
    ActiveContent content;
    if (!input.session) {
        return content;
    }
    if (input.session->plan.isExtendable()) {
        // A disabled button carries the limit tooltip; an enabled one leaves its help empty.
        content.extendButton =
            ExtendButton{std::string{texts::kExtend}, input.canExtend,
                         input.canExtend ? std::string{} : std::string{texts::kExtendLimitHelp}};
    }
    content.showsAgentContent = input.session->mode() == SessionMode::agent;
    if (input.isRunningHot) {
        content.heatNotice =
            noticeCard(std::string{symbols::kThermometerHigh}, std::string{texts::kRunningHotTitle},
                       std::string{texts::kRunningHotDetail}, false);
    }
    return content;
}

} // namespace tarnel
