// The tray application's entry point.
#include "DesignSystem/SoftwareRendering.h"
#include "Wiring/AppWiring.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    tarnel::preferX11Platform();
    tarnel::drawWindowsInSoftware();
    QApplication application(argc, argv);
    return tarnel::runApplication(tarnel::AppConfiguration::fromEnvironment());
}
