// The names of the global shortcut's keys that type nothing visible, and of its modifiers.
#pragma once

#include <string>
#include <string_view>

namespace tarnel::texts {

inline constexpr std::string_view kControlKey = "Ctrl";
inline constexpr std::string_view kAltKey = "Alt";
inline constexpr std::string_view kShiftKey = "Shift";
inline constexpr std::string_view kSuperKey = "Super";
inline constexpr std::string_view kFunctionKey = "Fn";
inline constexpr std::string_view kSpaceKey = "Space";
inline constexpr std::string_view kReturnKey = "Return";
inline constexpr std::string_view kEnterKey = "Enter";
inline constexpr std::string_view kTabKey = "Tab";
inline constexpr std::string_view kEscapeKey = "Esc";
inline constexpr std::string_view kBackspaceKey = "Backspace";
inline constexpr std::string_view kDeleteKey = "Delete";
inline constexpr std::string_view kInsertKey = "Insert";
inline constexpr std::string_view kHomeKey = "Home";
inline constexpr std::string_view kEndKey = "End";
inline constexpr std::string_view kPageUpKey = "Page Up";
inline constexpr std::string_view kPageDownKey = "Page Down";
inline constexpr std::string_view kLeftKey = "Left";
inline constexpr std::string_view kRightKey = "Right";
inline constexpr std::string_view kUpKey = "Up";
inline constexpr std::string_view kDownKey = "Down";

// A key without a name or a character in the keyboard layout, by its code.
std::string unnamedKey(int keyCode);

} // namespace tarnel::texts
