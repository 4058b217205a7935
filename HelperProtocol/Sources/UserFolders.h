// The current user's home and data folders as the desktop defines them, so that the application,
// the relay tool and the agents (which go through $HOME too) all find the same files.
#pragma once

#include <string>

namespace tarnel {

// $HOME when set and absolute, else the password database's entry for the real user id. Stops the
// process with a one-line diagnostic when neither gives a folder: nothing sound can be named then.
std::string homeFolder();

// $XDG_DATA_HOME when set and absolute (relative values are invalid there and ignored), else
// homeFolder() + "/.local/share". Never ends in '/' unless it is the root.
std::string dataHomeFolder();

} // namespace tarnel
