#include "DesignSystem/SoftwareRendering.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QThreadPool>

namespace tarnel {

void drawWindowsInSoftware() {
    // The windows are small and flat: rectangles, text and a few blurred images. Drawn into the
    // window's own image, only what changed between two frames is drawn again (a breathing glow,
    // a digit of the countdown), and no graphics driver is loaded: where OpenGL runs without a GPU
    // its rasteriser drew the whole panel in every frame, and loading it and compiling its shaders
    // made the first opening slow and left tens of megabytes behind once the panel closed.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

    // Qt's raster engine cuts every fill taller than about a hundred device rows into pieces, hands
    // them to the global thread pool and waits for them all. The panel at scale 2 is such a fill
    // for each of its layers, drawn again whenever the breathing glow steps: with one pool thread
    // per core, waking them cost more than the drawing they shared (the timer panel took twice the
    // CPU, in about half of the application's starts, and an opening's first frame under a
    // compositor took 11 ms instead of 6). One thread keeps the pieces on one core that is already
    // awake. Nothing else of ours uses the global pool.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

} // namespace tarnel
