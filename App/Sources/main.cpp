// The tray application's entry point.
#include "Wiring/AppWiring.h"
#include "Wiring/DisplayCheck.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    // Runs before the QApplication is made, since Qt picks its platform plugin when the
    // application is constructed.
    tarnel::preferX11Platform();
    tarnel::AppConfiguration configuration = tarnel::AppConfiguration::fromEnvironment();
    // Without a display, prints the returned line and exits before any Qt object exists.
    if (const auto missing = tarnel::missingDisplayLine(configuration.appName)) {
        std::fprintf(stderr, "%s\n", missing->c_str());
        return EXIT_FAILURE;
    }
    // Read from argv before QApplication, which may remove the arguments it recognises.
    configuration.startedFromLauncher = tarnel::isLauncherStart(argc, argv);
    QApplication application(argc, argv);
    return tarnel::runApplication(configuration);
}
