#include "Windows/QmlWindow.h"

#include "DesignSystem/DesignSystemQml.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <algorithm>
#include <utility>

namespace tarnel {

QmlWindow::QmlWindow(Description description, std::function<QQmlEngine&()> engine, QObject& owner,
                     Logger& logger)
    : description_(std::move(description)), engine_(std::move(engine)), owner_(owner),
      logger_(logger) {}

QmlWindow::~QmlWindow() {
    for (const Made& made : leaving_) {
        delete made.window.data();
        delete made.view.data();
    }
    disown(current_);
    delete current_.window.data();
    delete current_.view.data();
}

QQuickWindow* QmlWindow::make(const std::function<Contents(QQmlEngine&)>& contents) {
    if (current_.window) {
        return current_.window;
    }
    QQmlEngine& engine = engine_();
    // The design system's flags are set on the engine before the window first reads them.
    designSystemOf(engine);
    QQmlComponent component{&engine, description_.url};
    // Qt 6.4 crashes when asked for an object of a component that did not load.
    if (!component.isReady()) {
        logFailure(component.errorString().trimmed());
        return nullptr;
    }
    Contents made = contents(engine);
    // Declared after the view, so that a refused window goes first: its bindings read the view.
    std::unique_ptr<QObject> root{component.createWithInitialProperties(made.properties)};
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    // A window made although a property could not be set is half made: it would draw without
    // what that property carries.
    if (component.isError()) {
        logFailure(component.errorString().trimmed());
        return nullptr;
    }
    if (window == nullptr) {
        logFailure(root == nullptr
                       ? QStringLiteral("%1 : rien n'a été créé").arg(description_.url.toString())
                       : QStringLiteral("%1 : l'objet racine n'est pas une fenêtre")
                             .arg(description_.url.toString()));
        return nullptr;
    }
    root.release();
    current_ = Made{window, made.view.release()};
    return window;
}

QQuickWindow* QmlWindow::window() const {
    if (current_.window) {
        return current_.window;
    }
    const auto alive = std::find_if(leaving_.rbegin(), leaving_.rend(),
                                    [](const Made& made) { return made.window != nullptr; });
    return alive != leaving_.rend() ? alive->window.data() : nullptr;
}

QObject* QmlWindow::viewObject() const {
    if (current_.window) {
        return current_.view;
    }
    const auto alive = std::find_if(leaving_.rbegin(), leaving_.rend(),
                                    [](const Made& made) { return made.window != nullptr; });
    return alive != leaving_.rend() ? alive->view.data() : nullptr;
}

void QmlWindow::release(Release when) {
    const Made made = std::exchange(current_, Made{});
    disown(made);
    if (made.window && made.window->isVisible()) {
        made.window->close();
    }
    if (when == Release::now) {
        // The window first: its bindings read the view.
        delete made.window.data();
        delete made.view.data();
        return;
    }
    std::erase_if(leaving_, [](const Made& gone) { return !gone.window && !gone.view; });
    if (made.window) {
        made.window->deleteLater();
    }
    if (made.view) {
        made.view->deleteLater();
    }
    leaving_.push_back(made);
}

void QmlWindow::logFailure(const QString& reason) {
    logger_.log(LogLevel::error, description_.logCategory,
                description_.failure + " : " + reason.toStdString());
}

void QmlWindow::disown(const Made& made) {
    if (!made.window) {
        return;
    }
    // A window on its way out says it is hidden and inactive, down to its base class's destructor.
    QObject::disconnect(made.window.data(), nullptr, &owner_, nullptr);
}

} // namespace tarnel
