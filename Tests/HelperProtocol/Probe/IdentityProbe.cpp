// Prints what a deliverable derives from its identity table, so a test can compare the tables that
// the helper daemon and the relay tool are built with against the application's.
#include "Brand.h"

#include <cstdio>
#include <string>

int main() {
    const std::string socketPath = tarnel::Brand::agentSocketPath();
    const std::string requirement =
        tarnel::Brand::codeSigningRequirement(tarnel::Brand::appBundleID());
    std::printf("%s\n%.*s\n%s\n", socketPath.c_str(),
                static_cast<int>(tarnel::Brand::helperMachServiceName().size()),
                tarnel::Brand::helperMachServiceName().data(), requirement.c_str());
    return 0;
}
