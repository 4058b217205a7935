// A view whose values reach QML as one untyped map, for the windows that do not yet give their
// values as typed properties, and the map's forms of an optional text and of a tint.
#pragma once

#include "Panel/Adapters/ViewAdapter.h"
#include "Panel/Adapters/ViewValues.h"
#include "Panel/Views/NoticeCards.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

class ViewModelAdapter : public ViewAdapter {
    Q_OBJECT
    Q_PROPERTY(QVariantMap view READ view NOTIFY changed)

public:
    QVariantMap view() const { return view_; }

protected:
    explicit ViewModelAdapter(QObject* parent = nullptr);
    // Reads the model and computes the view's values; the observed values it reads are tracked.
    virtual QVariantMap compute() = 0;

private:
    bool update() final { return keep(view_, compute()); }

    QVariantMap view_;
};

QVariant qtOptionalText(const std::optional<std::string>& text);
// The design token's name of a tint ("statusWarning"); empty for no tint.
QString tintName(Tint tint);

} // namespace tarnel
