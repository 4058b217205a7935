/*
 * Sounds the heat warning as a Run of kPlays steps. play() cancels any earlier Run and posts the
 * first step; each step plays the sound once and then waits kSpacing on the timer before the next.
 * The posted task and the waits hold the Run only weakly.
 */
#include "System/Notifications/HeatAlarm.h"

#include <utility>

namespace tarnel {

struct HeatAlarm::Run {
    int playsLeft = kPlays;
    bool cancelled = false;
    std::shared_ptr<ScheduledDeadline> wait;

    void cancel() {
        cancelled = true;
        if (wait) {
            // wait is cleared before it is cancelled, so the Run stops holding the deadline.
            std::exchange(wait, nullptr)->cancel();
        }
    }
};

HeatAlarm::HeatAlarm(Executor& mainThread, ContinuousTimer& timer, SoundPlaying& player)
    : mainThread_(mainThread), timer_(timer), player_(player) {}

// The posted start and the pending wait hold the run weakly: with the alarm gone they do nothing.
HeatAlarm::~HeatAlarm() {
    if (task_) {
        task_->cancel();
    }
}

void HeatAlarm::play() {
    if (task_) {
        task_->cancel();
    }
    task_ = std::make_shared<Run>();
    mainThread_.post([this, weak = std::weak_ptr<Run>(task_)] {
        if (auto run = weak.lock()) {
            step(run);
        }
    });
}

void HeatAlarm::step(const std::shared_ptr<Run>& run) {
    if (run->cancelled) {
        return;
    }
    run->wait = nullptr;
    player_.play(kSoundName);
    // With kPlays at 3, plays fall at 0, 0.9 and 1.8 seconds, and after the third no further wait
    // is scheduled.
    if (--run->playsLeft == 0) {
        return;
    }
    run->wait = timer_.wait(kSpacing, [this, weak = std::weak_ptr<Run>(run)] {
        if (auto next = weak.lock()) {
            step(next);
        }
    });
}

} // namespace tarnel
