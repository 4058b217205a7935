// The Qt side of one view: it computes the view's values from the model, tells QML when they
// changed, and computes again on a later turn of the event loop after any observed value it read
// has changed (or when QML asks, as clocks do once a second). Each view hands QML its values as
// one value type whose properties are its members (`view`), and its operations as invokable
// methods, so that qmllint checks every read. QML reads the values through the adapter
// (`model.view.title`): Qt 6.4's compiled bindings fail with a type error reading an enumeration
// of a value type kept in a property declared in QML. A view that QML says is not shown computes
// nothing and follows nothing until it is shown again, when it computes once.
#pragma once

#include <QObject>
#include <QtQmlIntegration>
#include <functional>
#include <utility>

namespace tarnel {

// Subclasses name it with its namespace: Qt 6.4's QML type registrar finds a base class only by
// its qualified name, and without it QML tools do not see `refresh` and `changed`.
class ViewAdapter : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    // Whether the view is on the screen; true until QML says otherwise.
    Q_PROPERTY(bool isShown READ isShown WRITE setShown NOTIFY shownChanged)

public:
    // Computes the view again now; `changed` is emitted only when a value differs. While the view
    // is not shown, it only notes that the values kept may be out of date.
    Q_INVOKABLE void refresh();

    bool isShown() const { return isShown_; }
    // Shown again, a view whose values may be out of date computes them at once.
    void setShown(bool shown);

signals:
    void changed();
    void shownChanged();

protected:
    explicit ViewAdapter(QObject* parent = nullptr);
    // Reads the model, computes the view's values and keeps them; true when any value differs
    // from the kept ones. The observed values it reads are tracked.
    virtual bool update() = 0;

    // Keeps `next` in `kept`; true when it differs.
    template <typename Values>
    static bool keep(Values& kept, Values next) {
        if (next == kept) {
            return false;
        }
        kept = std::move(next);
        return true;
    }

private:
    void postRefresh();

    bool isRefreshPosted_ = false;
    bool isShown_ = true;
    // A change it follows came while the view was not shown.
    bool isStale_ = false;
};

// Runs an action the adapter's owner may have left empty.
inline void runIfSet(const std::function<void()>& action) {
    if (action) {
        action();
    }
}

} // namespace tarnel
