/*
 * Resolves a slash-separated path of objectNames from a root item: each name is searched
 * depth-first among the visual descendants of the item matched before it.
 */
#include "ItemPath.h"

#include <QQuickItem>

namespace tarnel {

namespace {

QQuickItem* findDescendant(QQuickItem* parent, const QString& objectName) {
    for (QQuickItem* child : parent->childItems()) {
        if (child->objectName() == objectName) {
            return child;
        }
        if (QQuickItem* found = findDescendant(child, objectName)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

QQuickItem* findItem(QQuickItem* root, const QString& path) {
    QQuickItem* found = root;
    for (const QString& name : path.split('/')) {
        // A failed name leaves found null through the remaining names.
        found = found ? findDescendant(found, name) : nullptr;
    }
    return found;
}

} // namespace tarnel
