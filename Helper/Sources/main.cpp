// com.vornstead.helper: started by systemd's socket unit, as root; see HelperWiring.cpp.
#include "HelperConfiguration.h"

int main() {
    return tarnel::runHelper(tarnel::installedConfiguration());
}
