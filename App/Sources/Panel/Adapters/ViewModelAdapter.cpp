#include "Panel/Adapters/ViewModelAdapter.h"

#include "Observation/ObservationTracking.h"

#include <QMetaObject>
#include <QPointer>

namespace tarnel {

ViewModelAdapter::ViewModelAdapter(QObject* parent) : QObject(parent) {}

void ViewModelAdapter::refresh() {
    isRefreshPosted_ = false;
    QVariantMap next;
    QPointer<ViewModelAdapter> self{this};
    // The change handler runs inside the model's write, before the new value is stored: computing
    // there would read the old value, so it only posts the next computation.
    withObservationTracking([&] { next = compute(); },
                            [self] {
                                if (self) {
                                    self->postRefresh();
                                }
                            });
    if (next != view_) {
        view_ = std::move(next);
        emit changed();
    }
}

void ViewModelAdapter::postRefresh() {
    if (isRefreshPosted_) {
        return;
    }
    isRefreshPosted_ = true;
    QMetaObject::invokeMethod(this, &ViewModelAdapter::refresh, Qt::QueuedConnection);
}

QString qtText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QVariant qtOptionalText(const std::optional<std::string>& text) {
    return text ? QVariant{qtText(*text)} : QVariant{};
}

QString tintName(Tint tint) {
    switch (tint) {
    case Tint::none:
        return {};
    case Tint::statusWarning:
        return QStringLiteral("statusWarning");
    case Tint::statusActive:
        return QStringLiteral("statusActive");
    case Tint::textSecondary:
        return QStringLiteral("textSecondary");
    }
    return {};
}

QVariantMap noticeMap(const NoticeCardContent& notice) {
    return {{"systemImage", qtText(notice.systemImage)},
            {"title", qtText(notice.title)},
            {"detail", qtText(notice.detail)},
            {"tint", tintName(notice.tint)}};
}

QVariantMap infoLineMap(const InfoLineContent& line) {
    return {{"systemImage", qtText(line.systemImage)},
            {"text", qtText(line.text)},
            {"tint", tintName(line.tint)}};
}

} // namespace tarnel
