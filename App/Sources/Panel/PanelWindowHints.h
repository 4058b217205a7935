// What the panel's window tells the window manager and the compositor on X11: it is never in a task
// list or a pager, it stays above other windows also after a window manager forgot its states, and
// it draws its own shadow inside its transparent margins, so that none is drawn around it. Also
// where the window takes the pointer on X11: only on its card.
#pragma once

class QMargins;
class QRegion;
class QWindow;

namespace tarnel {

// Shows the hidden window with its hints, on every showing: a window manager forgets a window's
// states once it is hidden. `margins` are the transparent margins holding the panel's own shadow,
// none without one. Off X11 it only shows the window.
void showPanelWindow(QWindow& window, const QMargins& margins);

// The window takes the pointer only inside `region`, in the X server's pixels; presses and the
// pointer elsewhere go to what lies beneath, as if the window had the shape of `region`. It stays
// so while the window lives, shown or hidden. Off X11 it does nothing.
void takePointerOnlyWithin(QWindow& window, const QRegion& region);

} // namespace tarnel
