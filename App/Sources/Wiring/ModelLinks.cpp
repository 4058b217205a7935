#include "Wiring/ModelLinks.h"

#include <chrono>

namespace tarnel {

void ClosedLidLink::restoreBeforeQuit(Seconds timeout) {
    controller_->restoreBeforeQuit(
        std::chrono::steady_clock::now() +
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(timeout));
}

ClosedLidConfiguration closedLidConfiguration(ClosedLidConfiguration closedLid,
                                              const std::string& systemBus) {
    for (std::string* bus : {&closedLid.systemdBus, &closedLid.logindBus, &closedLid.upowerBus}) {
        if (bus->empty()) {
            *bus = systemBus;
        }
    }
    return closedLid;
}

void performEndAction(const std::weak_ptr<ClosedLidLink>& link, AgentEndAction action) {
    const auto closedLid = link.lock();
    if (action == AgentEndAction::letSleep || closedLid == nullptr) {
        return;
    }
    if (action == AgentEndAction::shutDown) {
        closedLid->shutDown();
    } else {
        closedLid->sleepNow();
    }
}

} // namespace tarnel
