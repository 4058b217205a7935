#include "DesignSystem/DesignSystemQml.h"

#include "DesignSystem/DesignSystemObject.h"
#include "DesignSystem/QuickDrawings.h"

#include <QQmlEngine>

namespace tarnel {

namespace {

constexpr const char* kUri = "Tarnel.DesignSystem";
constexpr int kMajor = 1;
constexpr int kMinor = 0;

int& singletonTypeId() {
    static int typeId = -1;
    return typeId;
}

} // namespace

void registerDesignSystemTypes() {
    if (singletonTypeId() >= 0) {
        return;
    }
    singletonTypeId() = qmlRegisterSingletonType<DesignSystemObject>(
        kUri, kMajor, kMinor, "DS",
        [](QQmlEngine*, QJSEngine*) -> QObject* { return new DesignSystemObject; });
    qmlRegisterAnonymousType<MotionToken>(kUri, kMajor);
    qmlRegisterAnonymousType<MotionTokens>(kUri, kMajor);
    qmlRegisterAnonymousType<TypoTokens>(kUri, kMajor);
    qmlRegisterAnonymousType<PaletteTokens>(kUri, kMajor);
    qmlRegisterAnonymousType<ImmersiveTokens>(kUri, kMajor);
    qmlRegisterType<CornerRect>(kUri, kMajor, kMinor, "CornerRect");
    qmlRegisterType<SoftShadow>(kUri, kMajor, kMinor, "SoftShadow");
    qmlRegisterType<DiagonalGradientRect>(kUri, kMajor, kMinor, "DiagonalGradientRect");
    qmlRegisterType<BrandLogoItem>(kUri, kMajor, kMinor, "BrandLogo");
    qmlRegisterType<BrandMarkItem>(kUri, kMajor, kMinor, "BrandMark");
    qmlRegisterType<SymbolIcon>(kUri, kMajor, kMinor, "SymbolIcon");
}

DesignSystemObject* designSystemOf(QQmlEngine& engine) {
    registerDesignSystemTypes();
    return engine.singletonInstance<DesignSystemObject*>(singletonTypeId());
}

} // namespace tarnel
