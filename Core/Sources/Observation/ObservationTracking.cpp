#include "Observation/ObservationTracking.h"

#include <algorithm>
#include <utility>

namespace tarnel {

namespace observation_detail {

// One call of `withObservationTracking`: fires at most once, whichever of its properties changes
// first.
struct Recording {
    std::function<void()> onChange;
    bool fired = false;

    void fire() {
        if (fired) {
            return;
        }
        fired = true;
        // Released before the call: the handler may start a new tracking or drop its owner.
        auto handler = std::move(onChange);
        onChange = nullptr;
        if (handler) {
            handler();
        }
    }
};

// The recordings waiting for the next change of one property.
struct Waiting {
    std::vector<std::shared_ptr<Recording>> recordings;

    void add(const std::shared_ptr<Recording>& recording) {
        // Recordings fired through another property linger here; drop them so a property that is
        // read often but never written does not grow without bound.
        std::erase_if(recordings, [](const auto& waiting) { return waiting->fired; });
        if (std::ranges::find(recordings, recording) == recordings.end()) {
            recordings.push_back(recording);
        }
    }
};

// The reads gathered while tracked code runs; a stack, because tracking can nest.
struct Scope {
    std::vector<std::shared_ptr<Waiting>> accessed;
    Scope* outer = nullptr;
};

thread_local Scope* currentScope = nullptr;

} // namespace observation_detail

using observation_detail::Recording;
using observation_detail::Scope;
using observation_detail::Waiting;

ObservationRegistrar::ObservationRegistrar() : waiting_(std::make_shared<Waiting>()) {}
ObservationRegistrar::ObservationRegistrar(const ObservationRegistrar&)
    : waiting_(std::make_shared<Waiting>()) {}
ObservationRegistrar& ObservationRegistrar::operator=(const ObservationRegistrar&) {
    return *this;
}
ObservationRegistrar::~ObservationRegistrar() = default;

void ObservationRegistrar::access() const {
    for (auto* scope = observation_detail::currentScope; scope != nullptr; scope = scope->outer) {
        scope->accessed.push_back(waiting_);
    }
}

void ObservationRegistrar::willChange() const {
    // Taken out first: a handler may read or write this property again, registering anew.
    auto recordings = std::exchange(waiting_->recordings, {});
    for (const auto& recording : recordings) {
        recording->fire();
    }
}

void withObservationTracking(const std::function<void()>& apply, std::function<void()> onChange) {
    Scope scope{.accessed = {}, .outer = observation_detail::currentScope};
    observation_detail::currentScope = &scope;
    struct Restore {
        Scope& scope;
        ~Restore() { observation_detail::currentScope = scope.outer; }
    } restore{scope};
    apply();

    auto recording = std::make_shared<Recording>();
    recording->onChange = std::move(onChange);
    for (const auto& waiting : scope.accessed) {
        waiting->add(recording);
    }
}

} // namespace tarnel
