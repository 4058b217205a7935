// What the panel's window tells the window manager and the compositor on X11: it is never in a task
// list or a pager, it stays above other windows also after a window manager forgot its states, and
// it draws its own shadow inside its transparent margin, so that none is drawn around it.
#pragma once

class QWindow;

namespace tarnel {

// Shows the hidden window with its hints, on every showing: a window manager forgets a window's
// states once it is hidden. `margin` is the transparent margin holding the panel's own shadow, 0
// without one. Off X11 it only shows the window.
void showPanelWindow(QWindow& window, int margin);

} // namespace tarnel
