/*
 * Each watch owns a read notifier on its descriptor, whose activation runs the callback; releasing
 * the watch disables and destroys the notifier.
 */
#include "System/Loop/QtFdWatcher.h"

#include <QObject>
#include <QSocketNotifier>

namespace tarnel {

namespace {

class QtFdWatch final : public FdWatch {
public:
    QtFdWatch(int fd, std::function<void()> onReadable)
        : notifier_(fd, QSocketNotifier::Read),
          onReadable_(std::make_shared<std::function<void()>>(std::move(onReadable))) {
        // The notifier is also the receiver, so the connection ends when the notifier is destroyed
        // with the watch.
        QObject::connect(&notifier_, &QSocketNotifier::activated, &notifier_,
                         [callback = onReadable_] {
                             // A local reference, so a callback that releases its own watch runs
                             // to its end.
                             const auto keep = callback;
                             (*keep)();
                         });
    }
    // Disabled first so that no further activation is delivered while the watch is torn down.
    ~QtFdWatch() override { notifier_.setEnabled(false); }

private:
    QSocketNotifier notifier_;
    std::shared_ptr<std::function<void()>> onReadable_;
};

} // namespace

std::unique_ptr<FdWatch> QtFdWatcher::watchReadable(int fd, std::function<void()> onReadable) {
    return std::make_unique<QtFdWatch>(fd, std::move(onReadable));
}

} // namespace tarnel
