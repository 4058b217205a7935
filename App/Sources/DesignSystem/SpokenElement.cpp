/*
 * Gives each SpokenElement its own accessibility interface. A factory, installed once by the first
 * constructor, hands Qt's accessibility layer a SpokenElementAccessible for every SpokenElement,
 * and that adapter answers role, name, value, text and actions by reading the element's properties
 * on each call. The setters store the properties and tell readers of changes: a new label sends a
 * name change, and a new spoken value takes the next number from a counter shared by all elements,
 * sent as a value change for an adjustable element. Steps reach the owner only as
 * incrementRequested and decrementRequested, from the Up and Down keys or a reader's actions, and
 * only where the element is Adjustable and that direction is open.
 */
#include "DesignSystem/SpokenElement.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QKeyEvent>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickWindow>

namespace tarnel {

namespace {

// Every spoken value takes the next number, whichever element it belongs to.
int nextValueSerial = 0;

// Holds no copy of the element's state: every answer is read from the live item, so property
// changes show up at the next query without any syncing.
class SpokenElementAccessible final : public QAccessibleObject,
                                      public QAccessibleValueInterface,
                                      public QAccessibleTextInterface,
                                      public QAccessibleActionInterface {
public:
    explicit SpokenElementAccessible(SpokenElement* element) : QAccessibleObject(element) {}

    SpokenElement* element() const { return static_cast<SpokenElement*>(object()); }
    // This one test picks the role, whether there is value text, whether the value interface is
    // offered and whether the step actions are listed.
    bool adjustable() const { return element()->kind() == SpokenElement::Adjustable; }

    QWindow* window() const override { return element()->window(); }

    // The nearest ancestor the accessibility tree holds, as Qt Quick's own items find theirs: the
    // window above the scene's root.
    QAccessibleInterface* parent() const override {
        QQuickWindow* window = element()->window();
        // Climbs from the direct parent and skips items that have no interface of their own; at
        // the window's content item it stops and answers with the window, so the scene's root item
        // is never the parent.
        for (QQuickItem* item = element()->parentItem(); item != nullptr;
             item = item->parentItem()) {
            if (window != nullptr && item == window->contentItem()) {
                return QAccessible::queryAccessibleInterface(window);
            }
            if (QAccessibleInterface* found = QAccessible::queryAccessibleInterface(item)) {
                return found;
            }
        }
        // An item outside any window's scene, with no ancestor that has an interface, has no
        // parent here.
        return nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name:
            return element()->label();
        case QAccessible::Value:
            // A text element gives no value text, so a reader speaks only its name.
            return adjustable() ? element()->spokenValue() : QString();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        const SpokenElement* item = element();
        // Outside a window, or hidden, the element has no place on screen and reports an empty
        // rectangle.
        if (item->window() == nullptr || !item->isVisible()) {
            return {};
        }
        // The size is cut to whole pixels: an item 40.7 wide and 20.2 high reports 40 by 20.
        return QRect(item->mapToGlobal(QPointF(0, 0)).toPoint(),
                     QSize(static_cast<int>(item->width()), static_cast<int>(item->height())));
    }

    QAccessible::Role role() const override {
        return adjustable() ? QAccessible::SpinBox : QAccessible::StaticText;
    }

    QAccessible::State state() const override {
        const SpokenElement* item = element();
        QAccessible::State state;
        // A fully faded element counts as invisible even while its visible flag is still set.
        state.invisible = item->window() == nullptr || !item->window()->isVisible() ||
                          !item->isVisible() || qFuzzyIsNull(item->opacity());
        state.disabled = !item->isEnabled();
        state.focusable = item->activeFocusOnTab();
        state.focused = item->hasActiveFocus();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        switch (type) {
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface*>(this);
        case QAccessible::ValueInterface:
            // Text and actions are offered for both kinds; the value interface is offered only to
            // an adjustable element.
            return adjustable() ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
        case QAccessible::ActionInterface:
            return static_cast<QAccessibleActionInterface*>(this);
        default:
            return nullptr;
        }
    }

    // The value is the serial: it says that the value changed, the text says what it is.
    QVariant currentValue() const override { return element()->valueSerial(); }
    void setCurrentValue(const QVariant&) override {}
    // The maximum is the same serial as the current value, so the value always sits at the top of
    // a range that starts at 0.
    QVariant maximumValue() const override { return element()->valueSerial(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

    // Read-only text without a caret or selection.
    QString text(int start, int end) const override {
        // mid clamps out-of-range ends: with the text "1 hour", start 2 and end 6 give "hour".
        return element()->readText().mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(element()->readText().size()); }
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // There is no geometry per character; each character reports the whole element's rectangle.
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint&) const override { return 0; }
    void scrollToSubstring(int, int) override {}
    // A single run with no attributes that spans the whole text.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // As Qt Quick's own elements: a focusable one can be given the focus.
    QStringList actionNames() const override {
        QStringList names;
        if (adjustable()) {
            // Both step actions are listed even when a direction is closed; doAction then reaches
            // a stepUp or stepDown that does nothing.
            names << increaseAction() << decreaseAction();
        }
        if (element()->activeFocusOnTab()) {
            names << setFocusAction();
        }
        return names;
    }
    void doAction(const QString& name) override {
        if (name == increaseAction()) {
            element()->stepUp();
        } else if (name == decreaseAction()) {
            element()->stepDown();
        } else if (name == setFocusAction()) {
            element()->forceActiveFocus(Qt::OtherFocusReason);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// Returns null for any other object, so Qt's other factories answer for it.
QAccessibleInterface* spokenElementInterface(const QString&, QObject* object) {
    if (auto* element = qobject_cast<SpokenElement*>(object)) {
        return new SpokenElementAccessible(element);
    }
    return nullptr;
}

void tellReaders(QAccessibleEvent& event) {
    QAccessible::updateAccessibility(&event);
}

} // namespace

SpokenElement::SpokenElement(QQuickItem* parent) : QQuickItem(parent) {
    // Asked before Qt Quick's own, which would make every item a plain one.
    static const bool installed = [] {
        QAccessible::installFactory(spokenElementInterface);
        return true;
    }();
    (void)installed;
}

void SpokenElement::componentComplete() {
    QQuickItem::componentComplete();
    // Qt Quick lists an item in the accessibility tree, and tells readers of its focus, once the
    // item has its Accessible properties; their role is the one this element answers with.
    if (QQmlContext* context = qmlContext(this)) {
        // Written once, when the component is complete, so the kind set from QML is already in
        // place; a later kind change does not rewrite this role.
        QQmlProperty(this, QStringLiteral("Accessible.role"), context)
            .write(kind_ == Adjustable ? QAccessible::SpinBox : QAccessible::StaticText);
    }
}

void SpokenElement::setKind(Kind kind) {
    if (kind_ != kind) {
        kind_ = kind;
        emit kindChanged();
    }
}

void SpokenElement::setLabel(const QString& label) {
    if (label_ == label) {
        return;
    }
    label_ = label;
    emit labelChanged();
    // Sent for both kinds, since the label is the name of each of them.
    QAccessibleEvent event(this, QAccessible::NameChanged);
    tellReaders(event);
}

void SpokenElement::setSpokenValue(const QString& value) {
    if (spokenValue_ == value) {
        return;
    }
    spokenValue_ = value;
    // Pre-increment of the shared counter: A set twice gets 1 and then 2, and B set next gets 3; 0
    // therefore means no value was ever set.
    valueSerial_ = ++nextValueSerial;
    emit spokenValueChanged();
    // A text element still keeps the value and its serial but sends no event.
    if (kind_ == Adjustable) {
        QAccessibleValueChangeEvent event(this, valueSerial_);
        tellReaders(event);
    }
}

void SpokenElement::setCanIncrement(bool can) {
    if (canIncrement_ != can) {
        canIncrement_ = can;
        emit stepsChanged();
    }
}

void SpokenElement::setCanDecrement(bool can) {
    if (canDecrement_ != can) {
        canDecrement_ = can;
        emit stepsChanged();
    }
}

const QString& SpokenElement::readText() const {
    // Returns a reference to a member, so it stays valid only as long as the element lives and
    // that member is not reassigned.
    return kind_ == Adjustable ? spokenValue_ : label_;
}

void SpokenElement::stepUp() {
    if (kind_ == Adjustable && canIncrement_) {
        emit incrementRequested();
    }
}

void SpokenElement::stepDown() {
    if (kind_ == Adjustable && canDecrement_) {
        emit decrementRequested();
    }
}

void SpokenElement::keyPressEvent(QKeyEvent* event) {
    // Up and Down are taken and accepted even where the direction is closed, so they never travel
    // on to a parent item.
    if (kind_ == Adjustable && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        if (event->key() == Qt::Key_Up) {
            stepUp();
        } else {
            stepDown();
        }
        event->accept();
        return;
    }
    // Other keys go to QQuickItem, which ignores them so they propagate up the item tree.
    QQuickItem::keyPressEvent(event);
}

} // namespace tarnel
