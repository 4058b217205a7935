// The suite's one Qt application, under the name the panel's tests know it by.
#pragma once

#include "QtTestLoop.h"

namespace tarnel::test {

inline QCoreApplication& qtTestApplication() {
    return qtApplication();
}

} // namespace tarnel::test
