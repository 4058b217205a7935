// One QCoreApplication for the suite's Qt tests, made on first use, so that queued calls can be
// delivered by processing events.
#pragma once

#include <QCoreApplication>

namespace tarnel::testing {

inline QCoreApplication& qtTestApplication() {
    static int argc = 1;
    static char name[] = "panel-tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* application = QCoreApplication::instance() != nullptr
                                               ? QCoreApplication::instance()
                                               : new QCoreApplication(argc, argv);
    return *application;
}

} // namespace tarnel::testing
