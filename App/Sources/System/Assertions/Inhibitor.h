// One way of keeping the machine or the display awake through a desktop or system service. A
// granted inhibition is a hold whose destruction releases it, so each is released exactly once;
// the services behind an inhibitor are followed, so a hold lost with its service can be taken
// again.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel {

class InhibitionHold {
public:
    virtual ~InhibitionHold() = default;

    // The bus name of the service that granted it; empty when not known.
    const std::string& grantedBy() const { return grantedBy_; }
    void setGrantedBy(std::string service) { grantedBy_ = std::move(service); }
    // The service that granted it went away, and the inhibition with it: releasing must then ask
    // nothing of whoever owns the name next, which could end an inhibition of someone else's.
    virtual void forget() {}

private:
    std::string grantedBy_;
};

// Whether a refusal only says that no service owned the name asked: services are followed, so its
// arrival, not a timer, is the moment to ask again.
inline bool refusedForAbsence(std::string_view error) {
    return error == "org.freedesktop.DBus.Error.ServiceUnknown" ||
           error == "org.freedesktop.DBus.Error.NameHasNoOwner";
}

// A service behind an inhibitor that went away (`present` false) or got a new owner (true).
struct InhibitorServiceChange {
    std::string service;
    bool present;
};

class Inhibitor {
public:
    // The hold, or why it was refused: a D-Bus error name.
    using Result = std::expected<std::unique_ptr<InhibitionHold>, std::string>;
    using Done = std::function<void(Result)>;

    virtual ~Inhibitor() = default;
    // Asks for an inhibition; `done` runs on a later turn of the main loop, never inside this
    // call, and not at all once the inhibitor is gone.
    virtual void acquire(Done done) = 0;
    // `onChange` runs on the main loop each time a service this inhibitor asks leaves the bus or
    // gets a new owner. Inhibitors that follow nothing never call it.
    virtual void followServices(std::function<void(const InhibitorServiceChange&)> onChange) {
        (void)onChange;
    }
};

// Asks the first of its inhibitors whose service is there: one refused only because its service
// is absent gives way to the next, and the answer of the first service that is there stands. A
// later one would reach the desktop by another way, which may pass the request on to that same
// service in a form it refuses while answering a grant (the desktop portal does), so a refusal
// from the desktop's own service is not worked around. Refused by all, it answers the last
// absence.
class InhibitorChain final : public Inhibitor {
public:
    explicit InhibitorChain(std::vector<std::unique_ptr<Inhibitor>> inhibitors)
        : inhibitors_(std::move(inhibitors)) {}

    void acquire(Done done) override { tryFrom(0, std::move(done)); }
    void followServices(std::function<void(const InhibitorServiceChange&)> onChange) override {
        for (const auto& inhibitor : inhibitors_) {
            inhibitor->followServices(onChange);
        }
    }

private:
    void tryFrom(std::size_t index, Done done) {
        if (index >= inhibitors_.size()) {
            done(std::unexpected(std::string("aucune inhibition")));
            return;
        }
        inhibitors_[index]->acquire([this, index, done = std::move(done)](Result result) mutable {
            if (result || !refusedForAbsence(result.error()) || index + 1 == inhibitors_.size()) {
                done(std::move(result));
                return;
            }
            tryFrom(index + 1, std::move(done));
        });
    }

    std::vector<std::unique_ptr<Inhibitor>> inhibitors_;
};

} // namespace tarnel
