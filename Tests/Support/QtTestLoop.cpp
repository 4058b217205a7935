#include "QtTestLoop.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

namespace tarnel::test {

namespace {

// Wakes a waiting loop now and then, so that a condition changed by another thread or process,
// which posts no event here, is seen soon.
constexpr std::chrono::milliseconds kSlice{20};
// Only keeps a loop that never falls quiet from hanging the test.
constexpr std::chrono::seconds kQuietPatience{60};

// One turn of the loop, waiting for something to happen. Deferred deletions run too, as they do in
// the application's running loop (a loop entered by processEvents alone never runs them).
bool turn() {
    QAbstractEventDispatcher* dispatcher = QThread::currentThread()->eventDispatcher();
    const bool ran = dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ran;
}

QCoreApplication* (*gApplicationMaker)() = nullptr;

} // namespace

void makeApplicationWith(QCoreApplication* (*maker)()) {
    gApplicationMaker = maker;
}

QCoreApplication& qtApplication() {
    if (QCoreApplication* existing = QCoreApplication::instance()) {
        return *existing;
    }
    if (gApplicationMaker != nullptr) {
        if (QCoreApplication* made = gApplicationMaker()) {
            return *made;
        }
    }
    static int argc = 1;
    static char name[] = "tarnel-tests";
    static char* argv[] = {name, nullptr};
    // Kept until exit on purpose: Qt allows one application object per process.
    static auto* const application = new QCoreApplication(argc, argv);
    return *application;
}

bool runQtLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds patience) {
    qtApplication();
    const QDeadlineTimer deadline(patience);
    QTimer tick;
    tick.start(kSlice);
    while (!done()) {
        if (deadline.hasExpired()) {
            return done();
        }
        turn();
    }
    return true;
}

void runQtLoopUntilQuiet(std::chrono::milliseconds quiet) {
    qtApplication();
    const QDeadlineTimer deadline(kQuietPatience);
    bool quietPassed = false;
    QTimer quietTimer;
    quietTimer.setSingleShot(true);
    QObject::connect(&quietTimer, &QTimer::timeout, [&quietPassed] { quietPassed = true; });
    quietTimer.start(quiet);
    while (!quietPassed && !deadline.hasExpired()) {
        if (turn() && !quietPassed) {
            quietTimer.start(quiet);
        }
    }
}

void runQtLoopFor(std::chrono::milliseconds duration) {
    qtApplication();
    const QDeadlineTimer deadline(duration);
    QTimer tick;
    tick.start(kSlice);
    while (!deadline.hasExpired()) {
        turn();
    }
}

} // namespace tarnel::test
