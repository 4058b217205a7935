// What a screen reader is told of the keyboard focus: each element that takes it, as the
// accessibility bridge passes it on (the focused item, or the nearest item around it that is an
// element of its own), with what the reader speaks of it (name, role, description) and whether it
// was on screen then.
#pragma once

#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <QString>
#include <string>
#include <vector>

class QQuickWindow;

namespace tarnel::test {

struct SpokenElement {
    QPointer<QObject> object;
    QString name;
    QString description;
    QAccessible::Role role = QAccessible::NoRole;
    // Neither hidden itself nor inside something hidden: a reader would speak it, a sighted user
    // would not see it.
    bool shown = false;
};

// The element a reader finds focused in `window` now, read as it reads it; none without one.
SpokenElement focusedElement(QQuickWindow& window);

// `objectName "name" (description)` of each element, for a failure's message.
std::string describe(const std::vector<SpokenElement>& elements);

// Every element that takes the keyboard focus in any window of the application while it lives. Qt
// tells a reader as an item receives the focus, in every window, the active one or not.
class AccessibleFocusLog : public QObject {
public:
    AccessibleFocusLog();
    ~AccessibleFocusLog() override;
    AccessibleFocusLog(const AccessibleFocusLog&) = delete;
    AccessibleFocusLog& operator=(const AccessibleFocusLog&) = delete;

    const std::vector<SpokenElement>& focused() const { return focused_; }
    // The elements that took the focus while hidden.
    std::vector<SpokenElement> hidden() const;
    void clear() { focused_.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<SpokenElement> focused_;
};

} // namespace tarnel::test
