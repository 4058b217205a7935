// The menu bar suite's one QApplication on a private X server, and a stand-in XEmbed tray there
// that takes docking icons and clicks them through XTEST.
#pragma once

#include <QPoint>
#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace tarnel::test {

// Starts the X server and the application on first use; both live until the program ends.
// Fails the current test (and returns false) when no X server can be started.
bool ensureTrayApplication();

class XEmbedTray {
public:
    // Takes the tray selection of the suite's X server and announces it, as a tray host does.
    XEmbedTray();
    ~XEmbedTray();
    XEmbedTray(const XEmbedTray&) = delete;
    XEmbedTray& operator=(const XEmbedTray&) = delete;

    bool isRunning() const { return window_ != 0; }
    // The icon window that asked to dock, once one did.
    std::optional<std::uint32_t> dockedIcon();
    // Whether the icon's window is on the screen now.
    bool isShown(std::uint32_t icon);
    // A click of `button` (1 left, 3 right) in the middle of the icon's window.
    void click(std::uint32_t icon, std::uint8_t button);

    // The middle of the icon's window on the screen.
    std::optional<QPoint> centreOf(std::uint32_t icon);

private:
    void readEvents();

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t window_ = 0;
    std::uint32_t opcodeAtom_ = 0;
    std::optional<std::uint32_t> docked_;
};

} // namespace tarnel::test
