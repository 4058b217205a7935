// The tray application's entry point.
#include "Wiring/AppWiring.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    tarnel::preferX11Platform();
    QApplication application(argc, argv);
    return tarnel::runApplication(tarnel::AppConfiguration::fromEnvironment());
}
