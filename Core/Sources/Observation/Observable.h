// One observable property: reads are tracked, writes notify the observers of a read before the new
// value is stored. A write of an equal value notifies nobody, except for object references (shared
// pointers, raw pointers) and types without equality, whose writes always notify; an in-place
// change through `modify` always notifies.
#pragma once

#include "Observation/ObservationTracking.h"

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

namespace tarnel {

namespace observation_detail {
template <class T>
struct IsObjectReference : std::is_pointer<T> {};
template <class T>
struct IsObjectReference<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsObjectReference<std::weak_ptr<T>> : std::true_type {};

template <class T>
inline constexpr bool kWritesAlwaysNotify =
    IsObjectReference<T>::value || !std::equality_comparable<T>;
} // namespace observation_detail

template <class T>
class Observable {
public:
    Observable() requires std::default_initializable<T>
    = default;
    explicit Observable(T initial) : value_(std::move(initial)) {}
    // A copy starts with no observers; assigning a whole property would bypass its notification.
    Observable(const Observable&) = default;
    Observable& operator=(const Observable&) = delete;

    // A tracked read.
    const T& get() const {
        registrar_.access();
        return value_;
    }

    // An untracked read, for the owner's own bookkeeping: reading its state while it decides must
    // not make whatever tracking is in progress depend on it.
    const T& peek() const { return value_; }

    // Replaces the value; notifies only when it differs (see the header note).
    void set(T newValue) {
        if constexpr (!observation_detail::kWritesAlwaysNotify<T>) {
            if (value_ == newValue) {
                return;
            }
        }
        registrar_.willChange();
        value_ = std::move(newValue);
    }

    // Changes the value in place; always notifies, like any in-place change of a record or list.
    template <class F>
    decltype(auto) modify(F&& change) {
        registrar_.willChange();
        return std::forward<F>(change)(value_);
    }

private:
    T value_{};
    ObservationRegistrar registrar_;
};

} // namespace tarnel
