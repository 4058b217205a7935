// Whether the application opens at login, as the system reports it, and the switch that the
// General settings page and the first-run window turn. It keeps no setting of its own: every change
// is followed by a fresh reading, so what the user sees is what the system holds.
#pragma once

#include "Observation/Observable.h"

#include <expected>
#include <memory>

namespace tarnel {

// Where the login registration lives: the desktop's autostart entry in the application, a fake in
// tests.
class LoginItemRegistration {
public:
    enum class Status { notRegistered, enabled, requiresApproval };
    enum class Failure { writeFailed, removeFailed, unrepresentableCommand };

    virtual ~LoginItemRegistration() = default;
    virtual Status status() const = 0;
    virtual std::expected<void, Failure> registerItem() = 0;
    virtual std::expected<void, Failure> unregisterItem() = 0;
};

class LoginItem final {
public:
    // Both switches off until the first `refresh()`.
    explicit LoginItem(std::unique_ptr<LoginItemRegistration> registration);

    // Observed.
    bool isEnabled() const { return isEnabled_.get(); }
    bool requiresApproval() const { return requiresApproval_.get(); }

    void refresh();
    // A failed request is dropped; the refreshed status is the only answer.
    void setEnabled(bool on);

private:
    std::unique_ptr<LoginItemRegistration> registration_;
    Observable<bool> isEnabled_{false};
    Observable<bool> requiresApproval_{false};
};

} // namespace tarnel
