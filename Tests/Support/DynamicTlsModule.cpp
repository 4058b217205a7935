// A library with thread_local data, loaded by the exit leak check's test with dlopen: each thread
// that touches the data gets its own block of dynamic TLS, which glibc takes from malloc.
extern "C" {

[[gnu::visibility("default")]] void* tarnelThreadSlot();

thread_local void* slot[2] = {nullptr, nullptr};

void* tarnelThreadSlot() {
    return &slot;
}
}
