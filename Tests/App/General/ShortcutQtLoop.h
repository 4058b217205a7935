// The Qt event loop as the main loop the shortcut's X connection and the coordinator's timers run
// on: posted tasks are queued invocations, watched descriptors are socket notifiers.
#pragma once

#include "Loop/Executor.h"
#include "Loop/FdWatcher.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <memory>

namespace tarnel::test {

class ShortcutQtLoop final : public Executor, public FdWatcher {
public:
    void post(std::function<void()> task) override {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task),
                                  Qt::QueuedConnection);
    }

    std::unique_ptr<FdWatch> watchReadable(int fd, std::function<void()> onReadable) override {
        return std::make_unique<Watch>(fd, std::move(onReadable));
    }

private:
    class Watch final : public FdWatch {
    public:
        Watch(int fd, std::function<void()> onReadable)
            : notifier_(new QSocketNotifier(fd, QSocketNotifier::Read)) {
            QObject::connect(notifier_, &QSocketNotifier::activated,
                             [onReadable = std::move(onReadable)] { onReadable(); });
        }
        // The callback may release its own watch: the notifier goes at a later turn.
        ~Watch() override {
            if (notifier_) {
                notifier_->setEnabled(false);
                notifier_->deleteLater();
            }
        }

    private:
        QPointer<QSocketNotifier> notifier_;
    };
};

} // namespace tarnel::test
