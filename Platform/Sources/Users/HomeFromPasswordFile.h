// Gives the relay tool a home folder when $HOME is unusable, without the system's name-service
// modules: a static executable cannot load them, and glibc crashes trying when the user is not in
// the local password file.
#pragma once

namespace tarnel {

// Leaves an absolute $HOME alone; otherwise sets $HOME from the real user's entry in
// /etc/passwd. False when neither gives an absolute folder: then no application can be found.
bool ensureHomeFromPasswordFile();

} // namespace tarnel
