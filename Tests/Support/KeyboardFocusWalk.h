// A window's keyboard focus as its user meets it: keys typed through XTEST on the test's X server,
// the item that holds the focus after each, named by where it sits, and what changed on screen
// around it.
#pragma once

#include "KeyTypist.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRect>
#include <cstdint>
#include <string>
#include <vector>

namespace tarnel::test {

// What changed between two images of a window, inside an area and outside it.
struct PixelChange {
    int inside = 0;
    int outside = 0;
    // The changed pixels inside that now show one of the colours looked for.
    int insideInColour = 0;
};

// How `after` differs from `before` inside `area` and outside it; `colours` are looked for among
// the changed pixels inside, give or take a few steps of each channel.
PixelChange pixelChange(const QImage& before, const QImage& after, const QRect& area,
                        const QList<QColor>& colours);

// Where `item` shows in its window's image (within the items around it that clip it), grown by
// `margin` on every side.
QRect imageRectOf(const QQuickItem& item, int margin = 0);

// The colours of the focus ring: the accent of either appearance.
QList<QColor> focusRingColours();

// What is wrong with how the keyboard focus on `item` shows in `focused`, compared with
// `unfocused`, the same window showing no focus: pixels must have changed around the item, some of
// them in the ring's colours, and nowhere else. Empty when it shows so.
std::string focusShowsOnlyAround(const QImage& unfocused, const QImage& focused,
                                 const QQuickItem& item);

// How many pixels changed in the band just around `item` where its ring would be drawn, and not
// within the item itself, which a click may change.
int changedAround(const QImage& before, const QImage& after, const QQuickItem& item);

class KeyboardFocusWalk : public QObject {
public:
    // The window must be the one the X server gives the keyboard to.
    explicit KeyboardFocusWalk(QQuickWindow& window);
    ~KeyboardFocusWalk() override;

    // An item's objectName after the nearest named item around it ("modePicker/segment_2"), so
    // that the segments of two pickers differ; empty for none.
    static std::string nameOf(const QQuickItem* item);
    QQuickItem* focusItem() const { return window_.activeFocusItem(); }
    std::string focusName() const { return nameOf(focusItem()); }

    // Types the keys as a chord (pressed in order, released in reverse) and returns once the
    // window has handled the last release; false when the keys never reached it.
    bool type(const std::vector<std::uint8_t>& keys);
    bool tap(std::uint8_t key) { return type({key}); }
    bool tab(bool backwards = false);

    // Tab (Shift+Tab when `backwards`) until the focus is back where it started, at most `limit`
    // times: the names of the items it reached in order, ending with the first one again.
    std::vector<std::string> cycle(bool backwards = false, int limit = 40);
    // Tab until `name` holds the focus, at most `limit` times; false when it never does.
    bool tabTo(const std::string& name, int limit = 40);

    struct Stops {
        // The names of the items Tab reached, in order.
        std::vector<std::string> reached;
        // "name: what is wrong" for each item whose ring did not show as the design system draws
        // it.
        std::vector<std::string> wrongRings;
    };
    // Tab `count` times; with `unfocused`, the window as it showed no focus, each item's ring is
    // checked against it (see `focusShowsOnlyAround`).
    Stops tabs(std::size_t count, const QImage* unfocused = nullptr);

    QImage grab();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QQuickWindow& window_;
    KeyTypist typist_;
    std::uint8_t awaitedRelease_ = 0;
    bool released_ = false;
};

} // namespace tarnel::test
