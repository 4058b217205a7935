// The Qt side of one view model: it computes the view's values from the model, hands them to QML
// as one map with a change signal, and computes again on a later turn of the event loop after any
// observed value it read has changed (or when QML asks, as clocks do once a second).
#pragma once

#include "Panel/Views/NoticeCards.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

class ViewModelAdapter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap view READ view NOTIFY changed)

public:
    QVariantMap view() const { return view_; }

    // Computes the view again now; `changed` is emitted only when a value differs.
    Q_INVOKABLE void refresh();

signals:
    void changed();

protected:
    explicit ViewModelAdapter(QObject* parent = nullptr);
    // Reads the model and computes the view's values; the observed values it reads are tracked.
    virtual QVariantMap compute() = 0;

private:
    void postRefresh();

    QVariantMap view_;
    bool isRefreshPosted_ = false;
};

// Texts go to QML as they are, never as markup.
QString qtText(std::string_view text);
QVariant qtOptionalText(const std::optional<std::string>& text);
// The design token's name of a tint ("statusWarning"); empty for no tint.
QString tintName(Tint tint);
// A notice's symbol, title, detail and tint under the keys of the same names.
QVariantMap noticeMap(const NoticeCardContent& notice);
QVariantMap infoLineMap(const InfoLineContent& line);

} // namespace tarnel
