// Plays sounds of the user's freedesktop sound theme through libcanberra, which looks each name
// up afresh. Opening the sound server and starting a sound can wait on that server, so both
// happen on a thread of the player's own, never on the caller's. Where nothing can sound (no
// sound card, no theme), the first failed play is logged once and the sound library says nothing.
#pragma once

#include "Logging/LogCategories.h"
#include "Logging/Logger.h"
#include "System/Notifications/SoundPlaying.h"

#include <chrono>
#include <memory>
#include <string_view>

namespace tarnel {

class CanberraSoundPlayer final : public SoundPlaying {
public:
    static constexpr std::string_view kLogCategory = log_category::sound;

    // The logger must outlive the player's thread: it is the application's, kept for the run.
    explicit CanberraSoundPlayer(Logger& logger);
    // Does not wait for a sound server that hangs: the player's thread finishes on its own.
    ~CanberraSoundPlayer() override;
    CanberraSoundPlayer(const CanberraSoundPlayer&) = delete;
    CanberraSoundPlayer& operator=(const CanberraSoundPlayer&) = delete;

    void play(std::string_view soundName) override;
    // Whether every sound asked for so far has been handed to the sound server (or failed) within
    // `patience`. Tests use it to know that the player's thread has done its work.
    bool waitUntilIdle(std::chrono::milliseconds patience);

    struct Queue; // shared with the player's thread

private:
    std::shared_ptr<Queue> queue_;
};

} // namespace tarnel
