// The one Qt application object of a test process, and the one way to wait on Qt's loop: the
// adapters under test run on it, so a test runs it until what it waits for has happened.
#pragma once

#include <QCoreApplication>
#include <chrono>
#include <functional>

namespace tarnel::test {

// The process's application: the one a suite made (a GUI one, for windows), else the one made by
// the maker a suite gave, else a plain one, made on first use and kept to the end: Qt allows one
// application object per process.
QCoreApplication& qtApplication();

// Given by a suite whose windows need a GUI application, at its start: a test that waits on Qt's
// loop without windows then makes that application too, when it comes first. A plain one made
// before would leave no room for it, and the end of one Qt allows only once (it takes down what Qt
// Quick set up when it was loaded, its accessibility among it). The maker answers nullptr when it
// cannot make one.
void makeApplicationWith(QCoreApplication* (*maker)());

// Runs the loop until `done()` holds; answers `done()`. The patience only keeps a broken test from
// hanging (a mock service, a Python process, can take many seconds to start on a loaded machine):
// nothing here measures time.
bool runQtLoopUntil(const std::function<bool()>& done,
                    std::chrono::milliseconds patience = std::chrono::seconds{60});

// Runs the loop until a wait of `quiet` brings nothing to do: enough when every party of the test
// (a scripted peer, the timers) is on this loop, so that nothing more can come.
void runQtLoopUntilQuiet(std::chrono::milliseconds quiet = std::chrono::milliseconds{50});

// Runs the loop for `duration`, for checking that something does NOT happen.
void runQtLoopFor(std::chrono::milliseconds duration);

} // namespace tarnel::test
