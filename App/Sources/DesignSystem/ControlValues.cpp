/*
 * A default QColor is invalid, so isTinted stays false until a tint is assigned.
 */
#include "DesignSystem/ControlValues.h"

namespace tarnel {

bool SubtitleValue::isTinted() const {
    return tint.isValid();
}

} // namespace tarnel
