// Keeps TarnelCore a real archive even before its first translation unit of substance.
namespace tarnel {
int coreLibraryVersion() { return 1; }
} // namespace tarnel
