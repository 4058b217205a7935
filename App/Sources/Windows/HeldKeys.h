// A held Space, Return, Enter or Escape acts once, as a held mouse button does. The window system
// sends the keyboard's repeats as releases and presses; Qt Quick's buttons take each such release
// for a new click, and the windows' default actions run again on each press, so a key held a
// moment too long started and stopped a session many times a second. A key already down when a
// window takes the keyboard was pressed for another window, or for none: its repeats do not act in
// this one either, or a key left down (its release sent to a window that had gone, as a tool
// driving the desktop sends it) closed the panel again at each opening.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <set>
#include <utility>
#include <vector>

class QKeyEvent;

namespace tarnel {

// Drops the repeats of those keys for every window of the application while it lives, except in
// text being edited, where a held key types again.
class HeldKeys final : public QObject, public QAbstractNativeEventFilter {
public:
    HeldKeys();
    ~HeldKeys() override;
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the server sends repeats as a release and a press: Qt's pairing, and the server's word
    // on a release Qt could not pair.
    bool dropsRepeatByServerState(const QKeyEvent& key);
    // Whether the X events showed the press to be a repeat; each press is answered once.
    bool wasRepeat(const QKeyEvent& key);

    const bool detectableRepeats_;
    // The key of a repeat's release that Qt took for a real one; the press that follows it is
    // also a repeat.
    quint32 repeatedKey_ = 0;
    // Read from the X events as they come and in their order, which Qt hands on as key events
    // later, and tells of the focus later still: the keys down, as the server said when one of the
    // application's windows took the keyboard and as they went down and up since, and whether the
    // server's word on them is due (it comes right after the focus-in).
    std::set<quint32> downKeys_;
    bool keymapDue_ = false;
    // The presses of keys already down, by key code and time, until Qt hands them on.
    std::vector<std::pair<quint32, quint64>> repeats_;
};

} // namespace tarnel
