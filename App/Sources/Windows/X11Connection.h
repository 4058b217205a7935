// The application's connection to the X server, for what Qt's X platform does not say: window
// states, the input focus, how a held key repeats and whether it is still down, the compositor.
#pragma once

#include <xcb/xcb.h>

namespace tarnel {

// None on another platform, nor on Qt's offscreen one, which answers as X11 without a connection.
xcb_connection_t* x11Connection();

} // namespace tarnel
