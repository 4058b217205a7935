#include "General/Login/LoginItem.h"

#include <utility>

namespace tarnel {

LoginItem::LoginItem(std::unique_ptr<LoginItemRegistration> registration)
    : registration_(std::move(registration)) {}

void LoginItem::refresh() {
    const auto status = registration_->status();
    isEnabled_.set(status == LoginItemRegistration::Status::enabled);
    requiresApproval_.set(status == LoginItemRegistration::Status::requiresApproval);
}

void LoginItem::setEnabled(bool on) {
    // Dropped on purpose: the status read afterwards shows what the system holds either way.
    (void)(on ? registration_->registerItem() : registration_->unregisterItem());
    refresh();
}

} // namespace tarnel
