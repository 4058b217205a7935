// Puts the computer to sleep or shuts it down for the application, through logind, so that a
// refusal comes back as a failure the application can act on.
#pragma once

#include "HelperError.h"

#include <string>

namespace tarnel {

class PowerActions {
public:
    virtual ~PowerActions() = default;
    // Succeed once the system has accepted the request.
    virtual HelperResult<void> sleepNow() = 0;
    virtual HelperResult<void> shutDown() = 0;
};

class SystemPower final : public PowerActions {
public:
    // `shutdownTool` runs with "-h" "now" when logind refuses or cannot be reached.
    SystemPower(std::string busAddress, std::string shutdownTool);

    HelperResult<void> sleepNow() override;
    HelperResult<void> shutDown() override;

private:
    HelperResult<void> callLogind(const char* method);

    std::string busAddress_;
    std::string shutdownTool_;
};

} // namespace tarnel
