// One way of keeping the machine or the display awake through a desktop or system service. A
// granted inhibition is a hold whose destruction releases it, so each is released exactly once.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarnel {

class InhibitionHold {
public:
    virtual ~InhibitionHold() = default;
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
};

// Tries each inhibitor in turn until one grants; refused by all, it answers the last refusal.
class InhibitorChain final : public Inhibitor {
public:
    explicit InhibitorChain(std::vector<std::unique_ptr<Inhibitor>> inhibitors)
        : inhibitors_(std::move(inhibitors)) {}

    void acquire(Done done) override { tryFrom(0, std::move(done), "no inhibitor"); }

private:
    void tryFrom(std::size_t index, Done done, std::string lastError) {
        if (index >= inhibitors_.size()) {
            done(std::unexpected(std::move(lastError)));
            return;
        }
        inhibitors_[index]->acquire([this, index, done = std::move(done)](Result result) mutable {
            if (result) {
                done(std::move(result));
            } else {
                tryFrom(index + 1, std::move(done), std::move(result.error()));
            }
        });
    }

    std::vector<std::unique_ptr<Inhibitor>> inhibitors_;
};

} // namespace tarnel
