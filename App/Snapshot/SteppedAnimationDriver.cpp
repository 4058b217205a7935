#include "SteppedAnimationDriver.h"

#include <QCoreApplication>
#include <algorithm>

namespace tarnel {

void SteppedAnimationDriver::run(int milliseconds) {
    for (int done = 0; done < milliseconds; done += kFrameMilliseconds) {
        elapsed_ += std::min(kFrameMilliseconds, milliseconds - done);
        advance();
        QCoreApplication::processEvents();
    }
}

} // namespace tarnel
