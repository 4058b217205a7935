// The desktop session's logout as a quit: the session manager asks the application to save its
// data before the session ends, the last moment to put the sleep setting back.
#pragma once

#include <QObject>
#include <functional>

namespace tarnel {

// Follows the running application's session manager until this goes, so that a later logout
// never reaches a quit that is gone.
class QuitOnLogout {
public:
    explicit QuitOnLogout(std::function<void()> quit);
    QuitOnLogout(const QuitOnLogout&) = delete;
    QuitOnLogout& operator=(const QuitOnLogout&) = delete;

private:
    QObject connection_;
};

} // namespace tarnel
