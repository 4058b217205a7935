// The global shortcut's keyboard on X11: its own xcb connection, watched by the main loop, grabs
// the combination's key on the root window (also with CapsLock and NumLock on) and reads the
// current layout and modifier map through xkbcommon.
#pragma once

#include "General/Shortcut/GlobalShortcutKeyboard.h"
#include "General/Shortcut/GlobalShortcutReleaseTracker.h"
#include "Logging/Logger.h"
#include "Loop/Executor.h"
#include "Loop/FdWatcher.h"

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct xcb_connection_t;
struct xkb_context;

namespace tarnel {

class GlobalShortcutXkbLayout;

enum class XcbKeyboardError { noDisplay, cannotConnect, noKeyboardExtension, noKeymap };

class XcbGlobalShortcutKeyboard final
    : public GlobalShortcutKeyboard,
      public std::enable_shared_from_this<XcbGlobalShortcutKeyboard> {
public:
    // `displayName` absent: $DISPLAY. A failure is logged here, in one line, so the caller only
    // goes on without a keyboard. The watcher and executor must outlive the keyboard.
    static std::expected<std::shared_ptr<XcbGlobalShortcutKeyboard>, XcbKeyboardError>
    connect(FdWatcher& watcher, Executor& executor, Logger& logger,
            std::optional<std::string> displayName = std::nullopt);
    static std::string_view describe(XcbKeyboardError error);

    ~XcbGlobalShortcutKeyboard() override;
    XcbGlobalShortcutKeyboard(const XcbGlobalShortcutKeyboard&) = delete;
    XcbGlobalShortcutKeyboard& operator=(const XcbGlobalShortcutKeyboard&) = delete;

    std::optional<int> inCurrentLayout(char32_t character) const override;
    std::string keyLabel(int keyCode) const override;
    ShortcutModifierMasks modifierMasks() const override;
    std::expected<void, ShortcutGrabError> grab(const ShortcutCombination& combination,
                                                std::function<void()> onRelease) override;
    void ungrab() override;

private:
    struct Grab {
        std::uint8_t keyCode = 0;
        std::vector<std::uint16_t> modifierVariants;
        GlobalShortcutReleaseTracker tracker;
        std::function<void()> onRelease;
    };

    XcbGlobalShortcutKeyboard(xcb_connection_t* connection, std::int32_t deviceId,
                              std::uint32_t root, Executor& executor, Logger& logger);
    void startWatching(FdWatcher& watcher);
    std::optional<GlobalShortcutXkbLayout> currentLayout() const;
    std::vector<std::uint16_t> variantsOf(std::uint16_t modifiers) const;
    void releaseGrabs(std::uint8_t keyCode, const std::vector<std::uint16_t>& variants);
    // Replies read during a request can leave events in xcb's queue without the socket turning
    // readable again; a later turn of the loop reads them.
    void readQueuedEventsSoon() const;
    void readEvents();
    void connectionLost();

    xcb_connection_t* connection_;
    std::shared_ptr<xkb_context> context_;
    std::int32_t deviceId_;
    std::uint32_t root_;
    Executor& executor_;
    Logger& logger_;
    std::unique_ptr<FdWatch> watch_;
    std::optional<Grab> grab_;
    bool lost_ = false;
};

} // namespace tarnel
