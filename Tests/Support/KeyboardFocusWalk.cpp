/*
 * Compares window images to check how keyboard focus shows, and walks a window's focus by typing
 * keys through a KeyTypist on the X server named by DISPLAY. Pixel comparisons count the changes
 * inside and outside an item's shown rectangle, widened by the ring's reach, and test the changed
 * pixels inside against the two accent colours. The walker filters the window's events for the
 * release of the first key typed, then runs the Qt loop until that release arrives. Each tab
 * therefore returns only after the window has moved its focus.
 */
#include "KeyboardFocusWalk.h"

#include "DesignSystem/DesignSystemObject.h"
#include "DesignSystem/DesignTokens.h"
#include "QtTestLoop.h"

#include <QKeyEvent>
#include <cstdlib>

namespace tarnel::test {

namespace {

// Antialiased edges blend a colour with what lies under it.
constexpr int kColourTolerance = 24;
// The ring's reach beyond the control, and a pixel for its antialiased outer edge.
constexpr int kRingMargin = static_cast<int>(DS::FocusRing::reach) + 1;

// Only red, green and blue are compared, each within 24 steps, and alpha is ignored. For example,
// 200,100,50 is near 220,80,50 but not near 230,100,50.
bool near(QRgb pixel, const QColor& colour) {
    return std::abs(qRed(pixel) - colour.red()) <= kColourTolerance &&
           std::abs(qGreen(pixel) - colour.green()) <= kColourTolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= kColourTolerance;
}

} // namespace

PixelChange pixelChange(const QImage& before, const QImage& after, const QRect& area,
                        const QList<QColor>& colours) {
    PixelChange change;
    // One 32-bit format makes pixel values comparable whatever format each grab came in.
    const QImage a = before.convertToFormat(QImage::Format_ARGB32);
    const QImage b = after.convertToFormat(QImage::Format_ARGB32);
    // Only the overlap of images of different sizes is compared; pixels beyond it are not counted.
    const int width = std::min(a.width(), b.width());
    const int height = std::min(a.height(), b.height());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb now = b.pixel(x, y);
            // An unchanged pixel counts neither inside nor outside.
            if (a.pixel(x, y) == now) {
                continue;
            }
            if (!area.contains(x, y)) {
                ++change.outside;
                continue;
            }
            ++change.inside;
            for (const QColor& colour : colours) {
                // A changed pixel counts once, at the first colour it is near.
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
    QRectF shown = item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
    // Each clipping ancestor cuts the rectangle down, so the part a clipped container hides is not
    // expected to change.
    for (const QQuickItem* around = item.parentItem(); around != nullptr;
         around = around->parentItem()) {
        if (around->clip()) {
            shown &= around->mapRectToScene(QRectF(0, 0, around->width(), around->height()));
        }
    }
    // toAlignedRect rounds outward to whole pixels. With a margin of 3, a shown rect at 10,10 of
    // size 40×20 becomes 7,7 of size 46×26.
    return shown.toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

QList<QColor> focusRingColours() {
    return {toQColor(DS::Palette::accent.light), toQColor(DS::Palette::accent.dark)};
}

std::string focusShowsOnlyAround(const QImage& unfocused, const QImage& focused,
                                 const QQuickItem& item) {
    const PixelChange change =
        pixelChange(unfocused, focused, imageRectOf(item, kRingMargin), focusRingColours());
    std::string wrong;
    // No change inside, or changes inside with none in the ring's colours, each give one
    // complaint. Changes elsewhere are reported as well.
    if (change.inside == 0) {
        wrong += "nothing changed around it; ";
    } else if (change.insideInColour == 0) {
        wrong += std::to_string(change.inside) + " pixels changed around it, none in the ring's "
                                                 "colours; ";
    }
    if (change.outside > 0) {
        wrong += std::to_string(change.outside) + " pixels changed elsewhere; ";
    }
    return wrong;
}

int changedAround(const QImage& before, const QImage& after, const QQuickItem& item) {
    // Changes within the item itself are subtracted from those in the rect widened by the ring's
    // margin, which leaves the band. For example, 300 changed pixels with the margin and 220
    // without give 80.
    return pixelChange(before, after, imageRectOf(item, kRingMargin), {}).inside -
           pixelChange(before, after, imageRectOf(item), {}).inside;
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
    // Unnamed ancestors are skipped, so "segment_2" inside an unnamed row inside "modePicker"
    // reads "modePicker/segment_2". With no named ancestor, only the item's own name is returned.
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
    // True once the filter has seen the awaited release within runQtLoopUntil's wait.
    return runQtLoopUntil([this] { return released_; });
}

bool KeyboardFocusWalk::tab(bool backwards) {
    // Backwards is the chord Shift+Tab; once Shift's release arrives, Tab has been handled too.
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
        // Items are compared rather than names, because unnamed items all share the empty name.
        if (focusItem() == start) {
            break;
        }
    }
    return reached;
}

bool KeyboardFocusWalk::tabTo(const std::string& name, int limit) {
    // When the named item already holds the focus, no Tab is sent; limit bounds a walk that never
    // reaches the name.
    for (int step = 0; step < limit && focusName() != name; ++step) {
        if (!tab()) {
            return false;
        }
    }
    return focusName() == name;
}

KeyboardFocusWalk::Stops KeyboardFocusWalk::tabs(std::size_t count, const QImage* unfocused) {
    Stops stops;
    for (std::size_t step = 0; step < count; ++step) {
        if (!tab()) {
            stops.reached.push_back("<the key never reached the window>");
            break;
        }
        stops.reached.push_back(focusName());
        // The ring check needs a focused item; with none, only the empty name is recorded.
        if (unfocused != nullptr && focusItem() != nullptr) {
            const std::string wrong = focusShowsOnlyAround(*unfocused, grab(), *focusItem());
            if (!wrong.empty()) {
                stops.wrongRings.push_back(stops.reached.back() + ": " + wrong);
            }
        }
    }
    return stops;
}

QImage KeyboardFocusWalk::grab() {
    // The window as it is rendered now, which each tab's ring check compares with the unfocused
    // image.
    return window_.grabWindow();
}

} // namespace tarnel::test
