/*
 * Holds the step last shown and signals QML only when a newly computed step differs.
 */
#include "Onboarding/FirstRunValues.h"

#include <utility>

namespace tarnel {

FirstRunSteps::FirstRunSteps(QObject* parent) : QObject(parent) {}

void FirstRunSteps::show(FirstRunStepValue next) {
    if (next == view_) {
        return;
    }
    view_ = std::move(next);
    emit changed();
}

} // namespace tarnel
