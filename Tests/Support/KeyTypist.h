// A client of a test's X server that types through XTEST as a keyboard would (shortcuts, and the
// keys that move and use the keyboard focus of a window), and the server's keyboard layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace tarnel::test {

// Runs `setxkbmap` for the given layouts on the X server at `display`; false when it failed.
bool setKeyboardLayout(const std::string& display, const std::string& layouts);

// The evdev X key codes the tests type.
namespace XKey {
inline constexpr std::uint8_t w = 25;
inline constexpr std::uint8_t z = 52;
inline constexpr std::uint8_t controlLeft = 37;
inline constexpr std::uint8_t altLeft = 64;
inline constexpr std::uint8_t superLeft = 133;
inline constexpr std::uint8_t shiftLeft = 50;
inline constexpr std::uint8_t numLock = 77;
inline constexpr std::uint8_t capsLock = 66;
inline constexpr std::uint8_t k = 45;
inline constexpr std::uint8_t escape = 9;
inline constexpr std::uint8_t tab = 23;
inline constexpr std::uint8_t returnKey = 36;
inline constexpr std::uint8_t space = 65;
inline constexpr std::uint8_t left = 113;
inline constexpr std::uint8_t right = 114;
inline constexpr std::uint8_t up = 111;
inline constexpr std::uint8_t down = 116;
} // namespace XKey

class KeyTypist {
public:
    explicit KeyTypist(const std::string& display);
    ~KeyTypist();
    KeyTypist(const KeyTypist&) = delete;
    KeyTypist& operator=(const KeyTypist&) = delete;

    bool connected() const;
    void press(std::uint8_t keyCode);
    void release(std::uint8_t keyCode);
    // Presses the keys in order, then releases them in reverse order.
    void type(const std::vector<std::uint8_t>& keys);
    // Taps a lock key (CapsLock, NumLock) so that its lock changes.
    void toggleLock(std::uint8_t keyCode);
    // Returns once the server has handled everything sent before.
    void sync();
    // Grabs a key with exact modifiers on the root window for this client; false when refused.
    bool grabKey(std::uint8_t keyCode, std::uint16_t modifiers);
    // Maps a small window of this client and gives it the keyboard focus, as a window manager
    // focuses the active window; the server takes a held key's repeated presses to the passive
    // grabs on the way to the focused window, and a test without one sees no repeat grabbed.
    bool focusAWindow();
    // Whether another client holds the keyboard now, as a passive key grab that a press activated
    // does until the key's release.
    bool keyboardIsGrabbedByAnother();

private:
    void fake(std::uint8_t type, std::uint8_t keyCode);

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t window_ = 0;
};

} // namespace tarnel::test
