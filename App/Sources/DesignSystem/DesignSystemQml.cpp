#include "DesignSystem/DesignSystemQml.h"

#include "DesignSystem/DesignSystemObject.h"

#include <QQmlComponent>
#include <QQmlEngine>

namespace tarnel {

namespace {

int designSystemTypeId() {
    return qmlTypeId("Tarnel.DesignSystem", 1, 0, "DS");
}

} // namespace

DesignSystemObject* designSystemOf(QQmlEngine& engine) {
    int typeId = designSystemTypeId();
    if (typeId < 0) {
        // The module registers its types when an engine first imports it.
        QQmlComponent importer(&engine);
        importer.setData("import QtQml\nimport Tarnel.DesignSystem\nQtObject {}", QUrl());
        typeId = designSystemTypeId();
    }
    return engine.singletonInstance<DesignSystemObject*>(typeId);
}

} // namespace tarnel
