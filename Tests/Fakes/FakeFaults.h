// Where the fakes report a fault of the code that drives them (a timer that keeps re-arming itself
// at a date already past): the tests' main makes it a failure of the running test; elsewhere, as in
// the snapshot program, it is written to standard error.
#pragma once

#include <functional>
#include <string>

namespace tarnel::test {

void setFakeFaultReporter(std::function<void(const std::string&)> reporter);
void reportFakeFault(const std::string& fault);

} // namespace tarnel::test
