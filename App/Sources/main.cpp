// The tray application's entry point.
#include "AppWiring.h"

#include <QGuiApplication>

int main(int argc, char* argv[]) {
    tarnel::preferX11Platform();
    QGuiApplication application(argc, argv);
    return tarnel::runApplication(tarnel::AppConfiguration::fromEnvironment());
}
