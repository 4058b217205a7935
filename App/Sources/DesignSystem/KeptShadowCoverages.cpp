/*
 * Keeps entries most recent first under one mutex: a found entry is rotated to the front, and a
 * kept one is inserted there while the least recent are dropped from the back until their bytes
 * fit the budget.
 */
#include "DesignSystem/KeptShadowCoverages.h"

#include <algorithm>

namespace tarnel {

KeptShadowCoverages& KeptShadowCoverages::shared() {
    static KeptShadowCoverages kept;
    return kept;
}

QImage KeptShadowCoverages::find(const Inputs& inputs) {
    const std::lock_guard lock(mutex_);
    const auto kept = std::ranges::find(entries_, inputs, &Entry::inputs);
    if (kept == entries_.end()) {
        return {};
    }
    // Moves the found entry to the front, the others keeping their order.
    std::rotate(entries_.begin(), kept, kept + 1);
    return entries_.front().coverage;
}

void KeptShadowCoverages::keep(Inputs inputs, const QImage& coverage) {
    if (coverage.sizeInBytes() > kBudget) {
        return;
    }
    const std::lock_guard lock(mutex_);
    entries_.insert(entries_.begin(), Entry{std::move(inputs), coverage});
    kept_ += coverage.sizeInBytes();
    while (kept_ > kBudget) {
        kept_ -= entries_.back().coverage.sizeInBytes();
        entries_.pop_back();
    }
}

} // namespace tarnel
