// Plays sounds of the user's freedesktop sound theme through libcanberra, which looks each name
// up afresh and hands the playing to the sound server without waiting for it.
#pragma once

#include "System/SoundPlaying.h"

#include <memory>
#include <string_view>

struct ca_context;

namespace tarnel {

class CanberraSoundPlayer final : public SoundPlaying {
public:
    CanberraSoundPlayer();
    ~CanberraSoundPlayer() override;
    CanberraSoundPlayer(const CanberraSoundPlayer&) = delete;
    CanberraSoundPlayer& operator=(const CanberraSoundPlayer&) = delete;

    void play(std::string_view soundName) override;

private:
    struct ContextDeleter {
        void operator()(ca_context* context) const;
    };
    std::unique_ptr<ca_context, ContextDeleter> context_;
};

} // namespace tarnel
