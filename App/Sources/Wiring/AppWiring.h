// The application's composition root: builds the live object graph, runs the Qt loop, and takes
// the one quit path (menu, SIGTERM, SIGINT, logout) that ends the session and lets go of every
// inhibition before the process exits.
#pragma once

#include "Wiring/AppConfiguration.h"

#include <functional>

namespace tarnel {

class AppModel;

// Chooses the X11 platform when an X display is there and the user asked for nothing else; must
// run before the QGuiApplication is made.
void preferX11Platform();

// Runs the application on an existing QGuiApplication until it quits; the exit status.
// `onStarted` runs once everything is built and wired, just before the loop; tests drive the model
// through it.
int runApplication(const AppConfiguration& configuration,
                   const std::function<void(AppModel&)>& onStarted = {});

} // namespace tarnel
