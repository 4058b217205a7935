#include "Panel/Adapters/ViewAdapter.h"

#include "Observation/ObservationTracking.h"

#include <QMetaObject>
#include <QPointer>

namespace tarnel {

ViewAdapter::ViewAdapter(QObject* parent) : QObject(parent) {}

void ViewAdapter::refresh() {
    isRefreshPosted_ = false;
    if (!isShown_) {
        // Nothing is tracked from here on, so that no change reaches a hidden view again.
        isStale_ = true;
        return;
    }
    isStale_ = false;
    bool isChanged = false;
    QPointer<ViewAdapter> self{this};
    // The change handler runs inside the model's write, before the new value is stored: computing
    // there would read the old value, so it only posts the next computation.
    withObservationTracking([&] { isChanged = update(); },
                            [self] {
                                if (self) {
                                    self->postRefresh();
                                }
                            });
    if (isChanged) {
        emit changed();
    }
}

void ViewAdapter::setShown(bool shown) {
    if (shown == isShown_) {
        return;
    }
    isShown_ = shown;
    emit shownChanged();
    if (isShown_ && isStale_) {
        refresh();
    }
}

void ViewAdapter::postRefresh() {
    if (isRefreshPosted_) {
        return;
    }
    isRefreshPosted_ = true;
    QMetaObject::invokeMethod(this, &ViewAdapter::refresh, Qt::QueuedConnection);
}

} // namespace tarnel
