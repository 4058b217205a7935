// The blurred coverages of soft shadows, kept by their inputs beyond the items that drew them: the
// most recently drawn, up to a small budget (one byte a pixel, and a long shadow's middle is not
// drawn). Blurring is most of what a new panel window's first frame costs.
#pragma once

#include <QImage>
#include <QSizeF>
#include <QVariantList>
#include <mutex>
#include <vector>

namespace tarnel {

class KeptShadowCoverages {
public:
    // Everything a soft shadow's coverage is drawn from.
    struct Inputs {
        QVariantList shadows;
        double alpha;
        double margin;
        double cornerRadius;
        double shapeInset;
        QSizeF size;
        qreal scale;
        bool operator==(const Inputs&) const = default;
    };

    // The one the application's shadows share; usable from any thread that draws.
    static KeptShadowCoverages& shared();

    // The coverage kept for `inputs`, null when none is; found, it counts as the most recent.
    QImage find(const Inputs& inputs);
    // Keeps `coverage` as the most recent, forgetting the least recent beyond the budget; one
    // larger than the whole budget is not kept.
    void keep(Inputs inputs, const QImage& coverage);

private:
    struct Entry {
        Inputs inputs;
        QImage coverage;
    };
    // The panel's outer shadow is 0.06 MB at one device pixel a unit, 0.24 MB at two and 0.54 MB
    // at three. What a closed window leaves here stays while the application rests.
    static constexpr qsizetype kBudget = qsizetype(1) << 20;
    std::mutex mutex_;
    std::vector<Entry> entries_;
    qsizetype kept_ = 0;
};

} // namespace tarnel
