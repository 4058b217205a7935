// Table-driven tests name each case; gtest shows that name, instead of the case's raw bytes, when
// it prints a parameter (in failures and in the test listing).
#pragma once

#include <gtest/gtest.h>
#include <ostream>
#include <string>

#define TARNEL_PRINTS_CASE_NAME(Case)                                                              \
    [[maybe_unused]] void PrintTo(const Case& c, std::ostream* out) {                              \
        *out << c.name;                                                                            \
    }

namespace tarnel::test {

// Names each case of a table in the ctest listing by its own `name` field.
template <class Case>
std::string byName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

} // namespace tarnel::test
