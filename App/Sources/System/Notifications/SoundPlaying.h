// Plays one named sound of the desktop's sound theme and returns at once. The application backs
// it with libcanberra, tests with a recorder.
#pragma once

#include <string_view>

namespace tarnel {

class SoundPlaying {
public:
    virtual ~SoundPlaying() = default;
    // A sound the theme lacks, or a missing sound server, plays nothing; never waits for the
    // sound to end.
    virtual void play(std::string_view soundName) = 0;
};

} // namespace tarnel
