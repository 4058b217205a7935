// Table-driven tests name each case; gtest shows that name, instead of the case's raw bytes, when
// it prints a parameter (in failures and in the test listing).
#pragma once

#include <ostream>

#define TARNEL_PRINTS_CASE_NAME(Case)                                                              \
    [[maybe_unused]] void PrintTo(const Case& c, std::ostream* out) {                              \
        *out << c.name;                                                                            \
    }
