#include "System/CanberraSoundPlayer.h"

#include <canberra.h>
#include <string>

namespace tarnel {

namespace {

ca_context* makeContext() {
    ca_context* context = nullptr;
    if (ca_context_create(&context) != CA_SUCCESS) {
        return nullptr;
    }
    return context;
}

} // namespace

void CanberraSoundPlayer::ContextDeleter::operator()(ca_context* context) const {
    ca_context_destroy(context);
}

// The connection to the sound server is opened by the first play, not at launch: most runs never
// sound the alarm.
CanberraSoundPlayer::CanberraSoundPlayer() : context_(makeContext()) {}

CanberraSoundPlayer::~CanberraSoundPlayer() = default;

void CanberraSoundPlayer::play(std::string_view soundName) {
    if (!context_) {
        return;
    }
    const std::string name{soundName};
    // A missing sound or sound server answers an error, which changes nothing for the caller.
    ca_context_play(context_.get(), 0, CA_PROP_EVENT_ID, name.c_str(), nullptr);
}

} // namespace tarnel
