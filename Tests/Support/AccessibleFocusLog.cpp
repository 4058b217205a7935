/*
 * Records, through an application-wide event filter, the accessible element of each item that
 * receives keyboard focus, and reads the element a reader would find focused in a window now. Both
 * paths go through elementAround, which climbs parent items to the nearest one with an accessible
 * interface, and read, which copies its name, description, role and visibility. The log's
 * constructor and destructor install and remove the filter on the QGuiApplication, so one must
 * exist for the log's whole life.
 */
#include "AccessibleFocusLog.h"

#include <QEvent>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

namespace tarnel::test {

namespace {

SpokenElement read(QAccessibleInterface* element) {
    // A null or invalid element yields a default SpokenElement: null object, empty texts, NoRole
    // and shown false.
    if (element == nullptr || !element->isValid()) {
        return {};
    }
    return {element->object(), element->text(QAccessible::Name),
            element->text(QAccessible::Description), element->role(), !element->state().invisible};
}

// Qt tells a reader of the focus on the focused item's element, or its nearest ancestor's when the
// item is none of its own.
QAccessibleInterface* elementAround(QObject* focused) {
    for (auto* item = qobject_cast<QQuickItem*>(focused); item != nullptr;
         item = item->parentItem()) {
        if (QAccessibleInterface* element = QAccessible::queryAccessibleInterface(item)) {
            return element;
        }
    }
    return nullptr;
}

} // namespace

SpokenElement focusedElement(QQuickWindow& window) {
    // An inactive window counts as having no focus, so it yields the empty element.
    return read(window.isActive() ? elementAround(window.activeFocusItem()) : nullptr);
}

std::string describe(const std::vector<SpokenElement>& elements) {
    std::string text;
    for (const SpokenElement& element : elements) {
        // A destroyed object leaves the QPointer null, and its entry then shows an empty object
        // name.
        const QString object = element.object ? element.object->objectName() : QString();
        text += (text.empty() ? "" : ", ") + object.toStdString() + " \"" +
                element.name.toStdString() + "\" (" + element.description.toStdString() + ")";
    }
    return text;
}

AccessibleFocusLog::AccessibleFocusLog() {
    qGuiApp->installEventFilter(this);
}

AccessibleFocusLog::~AccessibleFocusLog() {
    qGuiApp->removeEventFilter(this);
}

bool AccessibleFocusLog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // A watched object that is no QQuickItem, or whose items up the chain have no element,
        // records nothing.
        if (QAccessibleInterface* element = elementAround(watched)) {
            focused_.push_back(read(element));
        }
    }
    // The base filter lets every event through, so focus handling itself is unchanged.
    return QObject::eventFilter(watched, event);
}

std::vector<SpokenElement> AccessibleFocusLog::hidden() const {
    std::vector<SpokenElement> found;
    // Keeps the log's order of focus changes.
    std::ranges::copy_if(focused_, std::back_inserter(found),
                         [](const SpokenElement& element) { return !element.shown; });
    return found;
}

} // namespace tarnel::test
