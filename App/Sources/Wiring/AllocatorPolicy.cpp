#include "Wiring/AllocatorPolicy.h"

#include <malloc.h>

namespace tarnel {

void useOneAllocatorArena() {
    // Threads that come and go (Qt's, and a render thread where Qt draws on one) scattered what
    // they freed over arenas of their own, where it stayed resident (about 10 MB after a session,
    // measured when the panel drew on a render thread) and a trim could not hand it back. The
    // threads seldom allocate at once.
    ::mallopt(M_ARENA_MAX, 1);
}

void handBackFreedMemory() {
    ::malloc_trim(0);
}

} // namespace tarnel
