// Finds an item of a Qt Quick scene by its objectName, or by a "/"-separated path of them, each
// found among the visual descendants of the one before (delegates of repeaters are not object
// children): how a scene names the item under its pointer, and how the tests name what they drive.
#pragma once

#include <QString>

class QQuickItem;

namespace tarnel {

// Null when `root` is null or no item answers the path.
QQuickItem* findItem(QQuickItem* root, const QString& path);

} // namespace tarnel
