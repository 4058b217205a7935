#include "SteppedAnimationDriver.h"

#include <QCoreApplication>
#include <algorithm>

namespace tarnel {

void SteppedAnimationDriver::start() {
    elapsed_ = 0;
    QAnimationDriver::start();
}

void SteppedAnimationDriver::run(int milliseconds) {
    for (int done = 0; done < milliseconds; done += kFrameMilliseconds) {
        // Qt starts the driver when an animation starts and stops it when the last one ends; a
        // frame while it is stopped would start it again with nothing to animate, and the next
        // animation to start would then begin at whatever time the driver had reached.
        if (isRunning()) {
            elapsed_ += std::min(kFrameMilliseconds, milliseconds - done);
            advance();
        }
        QCoreApplication::processEvents();
    }
}

} // namespace tarnel
