// How the application's windows are drawn: by Qt Quick's own software renderer, in every process
// that shows them (the application, its snapshots and its tests alike).
#pragma once

namespace tarnel {

// Chooses Qt Quick's software renderer for every window made from here on, and keeps its fills on
// one helper thread; must run before the first QQuickWindow is made.
void drawWindowsInSoftware();

} // namespace tarnel
