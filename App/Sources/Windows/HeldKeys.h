// A held Space, Return or Enter acts once, as a held mouse button does. The window system sends
// the keyboard's repeats as releases and presses; Qt Quick's buttons take each such release for a
// new click, and the windows' default actions run again on each press, so a key held a moment too
// long started and stopped a session many times a second.
#pragma once

#include <QObject>
#include <set>

class QKeyEvent;

namespace tarnel {

// Drops the repeats of those keys for every window of the application while it lives, except in
// text being edited, where a held key types again.
class HeldKeys final : public QObject {
public:
    HeldKeys();
    ~HeldKeys() override;
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the server sends repeats as presses alone: a press of a key already down repeats it.
    bool dropsRepeatByOrder(const QKeyEvent& key, bool judged);
    // Where it sends them as a release and a press: Qt's pairing, and the server's word on a
    // release Qt could not pair.
    bool dropsRepeatByServerState(const QKeyEvent& key);

    const bool detectableRepeats_;
    std::set<quint32> downKeys_;
    // The key of a repeat's release that Qt took for a real one; the press that follows it is
    // also a repeat.
    quint32 repeatedKey_ = 0;
};

} // namespace tarnel
