// What the panel learns from the X server that Qt's X platform does not tell: whether a compositing
// manager runs, whether the panel's window holds the keyboard, and, as they happen, the window's
// gains of the keyboard and its framing by a window manager. Beside PanelWindowHints, which tells
// the X server about the window.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QWindow>
#include <functional>
#include <memory>

namespace tarnel {

// Whether the display shows translucent windows (a compositing manager runs); true where the
// platform always composites.
bool displayComposites();

// Whether a deactivation Qt reports for `window` is out of date: the X platform tells of a window
// losing the focus only a while after the server took it away, in case a focus-in follows; a
// window closed and opened again within that while hears of its closing's loss when it holds the
// focus again. Never off X11.
bool deactivationIsStale(const QWindow& window);

// Calls `focusedIn` with the X window that gained the keyboard, `framed` with one a window
// manager put in a frame, and `grabbedAway` with one whose keyboard another client took with a
// grab of its own (a shell's overview, menu or switcher), for as long as it lives. Qt tells of a
// window's gain of the keyboard only together with its loss, which it reports a while late, and
// of neither when the gain comes in that while; of a window manager framing the window it tells
// nothing, and a grab's loss it takes for none while the window still holds the focus. None off
// X11.
std::unique_ptr<QAbstractNativeEventFilter> watchX11Windows(std::function<void(WId)> focusedIn,
                                                            std::function<void(WId)> framed,
                                                            std::function<void(WId)> grabbedAway);

} // namespace tarnel
