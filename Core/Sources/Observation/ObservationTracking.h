// Change tracking for observable state: run a piece of code while recording which observable
// properties it reads, and be told once, on the first later change of any of them. This is what
// lets consumers that are not views follow the model (see ObservationLoop).
//
// Confined to one thread: reads are recorded on the thread that runs the tracked code, and the
// change handler runs on the thread that writes, before the new value is stored.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace tarnel {

namespace observation_detail {
struct Waiting;
}

// Runs `apply` and records every observable property that it reads. On the first write that
// changes any of them, `onChange` runs once, inside that write; later writes call nothing. Writes
// made by `apply` itself do not count. Tracking nested inside `apply` also counts for this one.
void withObservationTracking(const std::function<void()>& apply, std::function<void()> onChange);

// The per-property list of recordings waiting for its next change. Each observable property owns
// one; `Observable<T>` wraps it.
class ObservationRegistrar {
public:
    ObservationRegistrar();
    // A copy observes nothing yet: observers follow one property, not its value.
    ObservationRegistrar(const ObservationRegistrar&);
    ObservationRegistrar& operator=(const ObservationRegistrar&);
    ~ObservationRegistrar();

    // Records a read of this property into every tracking in progress on this thread.
    void access() const;
    // Fires every recording that read this property, each at most once, and forgets them.
    void willChange() const;

private:
    std::shared_ptr<observation_detail::Waiting> waiting_;
};

} // namespace tarnel
