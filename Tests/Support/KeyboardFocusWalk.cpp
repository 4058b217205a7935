#include "KeyboardFocusWalk.h"

#include "QtTestLoop.h"

#include <QKeyEvent>
#include <cstdlib>

namespace tarnel::test {

namespace {

// Antialiased edges blend a colour with what lies under it.
constexpr int kColourTolerance = 24;

bool near(QRgb pixel, const QColor& colour) {
    return std::abs(qRed(pixel) - colour.red()) <= kColourTolerance &&
           std::abs(qGreen(pixel) - colour.green()) <= kColourTolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= kColourTolerance;
}

} // namespace

PixelChange pixelChange(const QImage& before, const QImage& after, const QRect& area,
                        const QList<QColor>& colours) {
    PixelChange change;
    const QImage a = before.convertToFormat(QImage::Format_ARGB32);
    const QImage b = after.convertToFormat(QImage::Format_ARGB32);
    const int width = std::min(a.width(), b.width());
    const int height = std::min(a.height(), b.height());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb now = b.pixel(x, y);
            if (a.pixel(x, y) == now) {
                continue;
            }
            if (!area.contains(x, y)) {
                ++change.outside;
                continue;
            }
            ++change.inside;
            for (const QColor& colour : colours) {
                if (near(now, colour)) {
                    ++change.insideInColour;
                    break;
                }
            }
        }
    }
    return change;
}

QRect imageRectOf(const QQuickItem& item, int margin) {
    const QRectF scene = item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
    return scene.toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

KeyboardFocusWalk::KeyboardFocusWalk(QQuickWindow& window)
    : window_(window), typist_(qEnvironmentVariable("DISPLAY").toStdString()) {
    window_.installEventFilter(this);
}

KeyboardFocusWalk::~KeyboardFocusWalk() {
    window_.removeEventFilter(this);
}

std::string KeyboardFocusWalk::nameOf(const QQuickItem* item) {
    if (item == nullptr) {
        return {};
    }
    const QQuickItem* around = item->parentItem();
    while (around != nullptr && around->objectName().isEmpty()) {
        around = around->parentItem();
    }
    const std::string own = item->objectName().toStdString();
    return around == nullptr ? own : around->objectName().toStdString() + "/" + own;
}

bool KeyboardFocusWalk::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(event)->nativeScanCode() == awaitedRelease_) {
        released_ = true;
    }
    return QObject::eventFilter(watched, event);
}

bool KeyboardFocusWalk::type(const std::vector<std::uint8_t>& keys) {
    if (keys.empty() || !typist_.connected()) {
        return false;
    }
    // The first key pressed is the last released; handling it follows every key before it.
    awaitedRelease_ = keys.front();
    released_ = false;
    typist_.type(keys);
    typist_.sync();
    return runQtLoopUntil([this] { return released_; });
}

bool KeyboardFocusWalk::tab(bool backwards) {
    return backwards ? type({XKey::shiftLeft, XKey::tab}) : tap(XKey::tab);
}

std::vector<std::string> KeyboardFocusWalk::cycle(bool backwards, int limit) {
    const QQuickItem* start = focusItem();
    std::vector<std::string> reached;
    for (int step = 0; step < limit; ++step) {
        if (!tab(backwards)) {
            reached.push_back("<the key never reached the window>");
            break;
        }
        reached.push_back(focusName());
        if (focusItem() == start) {
            break;
        }
    }
    return reached;
}

QImage KeyboardFocusWalk::grab() {
    return window_.grabWindow();
}

} // namespace tarnel::test
