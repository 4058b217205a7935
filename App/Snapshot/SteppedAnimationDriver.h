// Drives every Qt animation by hand, in fixed frames, so a rendered scene is the same on every run
// and on every machine, however slow.
#pragma once

#include <QAnimationDriver>

namespace tarnel {

class SteppedAnimationDriver : public QAnimationDriver {
public:
    static constexpr int kFrameMilliseconds = 16;

    // Like Qt's own driver, time counts from when the animations last started: Qt adds it to the
    // time of that start, so time carried over from earlier animations (an earlier scene's) would
    // jump every animation that starts now by that much.
    void start() override;
    qint64 elapsed() const override { return elapsed_; }
    // Moves time on by `milliseconds`, one frame at a time.
    void run(int milliseconds);

private:
    qint64 elapsed_ = 0;
};

} // namespace tarnel
