// The login entry's registration in memory: registering enables it, unregistering removes it, and a
// test may start it in any status or have it refuse to register.
#pragma once

#include "General/Login/LoginItem.h"

#include <expected>

namespace tarnel::test {

class FakeLoginRegistration final : public LoginItemRegistration {
public:
    explicit FakeLoginRegistration(Status initial = Status::notRegistered) : current(initial) {}

    Status status() const override { return current; }
    std::expected<void, Failure> registerItem() override {
        ++registrations;
        if (refuses) {
            return std::unexpected(Failure::writeFailed);
        }
        current = Status::enabled;
        return {};
    }
    std::expected<void, Failure> unregisterItem() override {
        current = Status::notRegistered;
        return {};
    }

    Status current;
    bool refuses = false;
    int registrations = 0;
};

} // namespace tarnel::test
