// Makes the panel's view models known to QML, so the panel's content can name their types; call
// once before the panel's QML is loaded.
#pragma once

namespace tarnel {

void registerPanelTypes();

} // namespace tarnel
