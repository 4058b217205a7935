/*
 * Converts an optional model text to a QVariant, null when absent, and a tint to its design-token
 * name, empty for none or any unlisted tint.
 */
#include "Panel/Adapters/ViewModelAdapter.h"

namespace tarnel {

ViewModelAdapter::ViewModelAdapter(QObject* parent) : ViewAdapter(parent) {}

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

} // namespace tarnel
