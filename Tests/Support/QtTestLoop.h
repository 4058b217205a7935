// The one Qt application object of a test process, and a way to run its loop until something has
// happened: Qt adapters under test need a loop on the test's thread.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <chrono>
#include <functional>

namespace tarnel::test {

// Made on first use and kept for the whole process, as Qt wants one application object only.
inline QCoreApplication& qtApplication() {
    static int argc = 1;
    static char name[] = "tarnel-tests";
    static char* argv[] = {name, nullptr};
    // A suite that made its own (GUI) application first keeps it.
    static QCoreApplication* application = QCoreApplication::instance() != nullptr
                                               ? QCoreApplication::instance()
                                               : new QCoreApplication(argc, argv);
    return *application;
}

// Runs the loop until `done()` holds or `patience` has passed; answers `done()`. The patience only
// bounds a failing test: nothing here measures time.
inline bool runQtLoopUntil(const std::function<bool()>& done,
                           std::chrono::milliseconds patience = std::chrono::seconds{20}) {
    qtApplication();
    QDeadlineTimer deadline(patience.count());
    // Wakes the waiting loop now and then, so that the deadline is seen without other events.
    constexpr int kSliceMilliseconds = 20;
    QTimer tick;
    tick.start(kSliceMilliseconds);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return done();
}

} // namespace tarnel::test
