// How the application's memory allocator keeps what is freed: one arena for every thread, and what
// an idle tray application no longer uses handed back to the system.
#pragma once

namespace tarnel {

// Before the first thread starts.
void useOneAllocatorArena();

// What the allocator keeps for later goes back to the system; for the moments the application
// falls idle.
void handBackFreedMemory();

} // namespace tarnel
