/*
 * Keeps one process-wide fault reporter, which writes each fault to standard error with a "fake: "
 * prefix until `setFakeFaultReporter` replaces it; `reportFakeFault` calls whichever is current.
 */
#include "FakeFaults.h"

#include <iostream>
#include <utility>

namespace tarnel::test {

namespace {

std::function<void(const std::string&)>& reporter() {
    static std::function<void(const std::string&)> current = [](const std::string& fault) {
        std::cerr << "fake: " << fault << "\n";
    };
    return current;
}

} // namespace

void setFakeFaultReporter(std::function<void(const std::string&)> reporter_) {
    reporter() = std::move(reporter_);
}

void reportFakeFault(const std::string& fault) {
    reporter()(fault);
}

} // namespace tarnel::test
