#include "System/Loop/QtExecutor.h"

#include <QMetaObject>
#include <QObject>

namespace tarnel {

QtExecutor::QtExecutor() : context_(std::make_unique<QObject>()) {}

QtExecutor::~QtExecutor() = default;

void QtExecutor::post(std::function<void()> task) {
    // Queued even on the loop's own thread, so a task never runs inside the call that posts it;
    // the context's deletion discards what is still queued for it.
    QMetaObject::invokeMethod(
        context_.get(), [task = std::move(task)] { task(); }, Qt::QueuedConnection);
}

} // namespace tarnel
