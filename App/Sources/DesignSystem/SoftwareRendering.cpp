#include "DesignSystem/SoftwareRendering.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

namespace tarnel {

void drawWindowsInSoftware() {
    // The windows are small and flat: rectangles, text and a few blurred images. Drawn into the
    // window's own image, only what changed between two frames is drawn again (a breathing glow,
    // a digit of the countdown), and no graphics driver is loaded: where OpenGL runs without a GPU
    // its rasteriser drew the whole panel in every frame, and loading it and compiling its shaders
    // made the first opening slow and left tens of megabytes behind once the panel closed.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace tarnel
