// The setups of the views that show the application: each builds the scene's model and, over it,
// the view models the application's window or tray item would make, and hands them to the view.
#pragma once

namespace tarnel {

// Registers the setups of "PanelScene", "SettingsPage", "FirstRun" and "StatusIcon", once.
void registerApplicationViewSetups();

} // namespace tarnel
