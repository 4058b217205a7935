/*
 * Gives the global shortcut an X11 keyboard over its own xcb connection. connect opens the
 * display, checks the XKB extension and compiles the keymap once before watching the connection's
 * socket. Every later layout, label and modifier query compiles the keymap afresh through
 * currentLayout. grab turns a combination into an X key code and modifier mask, grabs it with each
 * lock variant on the root window, and hands the key events that readEvents drains to a release
 * tracker that decides which releases call the handler. A lost connection sets lost_ and drops the
 * grab and the watch, and later calls then return early.
 */
#include "General/Shortcut/XcbGlobalShortcutKeyboard.h"

#include "General/Shortcut/GlobalShortcutKeyTable.h"
#include "General/Shortcut/GlobalShortcutRecorder.h"
#include "General/Shortcut/GlobalShortcutXkbLayout.h"
#include "Logging/LogCategories.h"
#include "Texts/Keys.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <span>
#include <string>
#include <xcb/xcb.h>
// The XKB protocol header names a structure member `explicit`, a C++ keyword.
#define explicit xkbExplicit
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace tarnel {
namespace {

constexpr std::string_view kLogCategory = log_category::globalShortcut;
// The core protocol's eight modifier bits, in the modifier map's order.
constexpr int kModifierCount = 8;
// Bits 0 to 2 of the core modifier map are Shift, Lock and Control, so the search for Alt, Super
// and Num Lock starts at Mod1.
constexpr int kFirstFreeModifier = 3; // after Shift, Lock and Control
// The high bit of response_type marks an event sent by another client; masking it keeps such key
// events recognised by their type.
constexpr std::uint8_t kEventTypeMask = 0x7f;
// The key-map query answers with one bit per key code, eight to a byte.
constexpr int kBitsPerByte = 8;
// How often a key held when its grab began is looked at, until it is found up. Nothing tells a
// client of a release that goes to another window; a press and release of the key made within one
// interval after that do not act.
constexpr long kKeyCheckNanoseconds = 50'000'000;

// Owns a reply or error that xcb allocated, releasing it with std::free.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

bool isAltSymbol(std::uint32_t symbol) {
    return symbol == XKB_KEY_Alt_L || symbol == XKB_KEY_Alt_R || symbol == XKB_KEY_Meta_L ||
           symbol == XKB_KEY_Meta_R;
}

bool isSuperSymbol(std::uint32_t symbol) {
    return symbol == XKB_KEY_Super_L || symbol == XKB_KEY_Super_R;
}

// Walks the setup's screen list up to the number xcb_connect reported. The result is absent when
// the list is shorter, for example screen 2 on a display with one screen.
std::optional<std::uint32_t> rootOfScreen(xcb_connection_t* connection, int screenNumber) {
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int index = 0; screens.rem > 0; ++index, xcb_screen_next(&screens)) {
        if (index == screenNumber) {
            return screens.data->root;
        }
    }
    return std::nullopt;
}

// With this flag the server reports a held key as repeated presses and one release.
void askForDetectableAutoRepeat(xcb_connection_t* connection) {
    const auto cookie = xcb_xkb_per_client_flags(
        connection, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
        XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0);
    // The reply is freed unread: the flag is asked for, but its answer changes nothing here.
    std::free(xcb_xkb_per_client_flags_reply(connection, cookie, nullptr));
}

// An explicit name wins over $DISPLAY; an empty result means there is no display to open.
std::string nameOfDisplay(const std::optional<std::string>& displayName) {
    if (displayName) {
        return *displayName;
    }
    const char* fromEnvironment = std::getenv("DISPLAY");
    return fromEnvironment != nullptr ? fromEnvironment : "";
}

} // namespace

std::expected<std::shared_ptr<XcbGlobalShortcutKeyboard>, XcbKeyboardError>
XcbGlobalShortcutKeyboard::connect(FdWatcher& watcher, Executor& executor, Logger& logger,
                                   std::optional<std::string> displayName) {
    // Each failure path logs the reason once, then returns it as the error.
    const auto fail = [&](XcbKeyboardError error) {
        logger.log(LogLevel::error, kLogCategory,
                   "Pas de raccourci global : " + std::string(describe(error)));
        return std::unexpected(error);
    };
    const std::string name = nameOfDisplay(displayName);
    if (name.empty()) {
        return fail(XcbKeyboardError::noDisplay);
    }
    int screenNumber = 0;
    // xcb_connect returns a connection object even when it fails, so its error state is tested on
    // it and it is disconnected on every failure path.
    xcb_connection_t* connection = xcb_connect(name.c_str(), &screenNumber);
    const auto root = xcb_connection_has_error(connection) == 0
                          ? rootOfScreen(connection, screenNumber)
                          : std::nullopt;
    if (!root) {
        xcb_disconnect(connection);
        return fail(XcbKeyboardError::cannotConnect);
    }
    // Negotiates the XKB extension at the minimum version xkbcommon-x11 needs. The core keyboard's
    // device id is asked for only when that succeeds, with -1 standing for none.
    const bool hasExtension = xkb_x11_setup_xkb_extension(
        connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
        XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr);
    const std::int32_t deviceId =
        hasExtension ? xkb_x11_get_core_keyboard_device_id(connection) : -1;
    if (deviceId < 0) {
        xcb_disconnect(connection);
        return fail(XcbKeyboardError::noKeyboardExtension);
    }
    std::shared_ptr<XcbGlobalShortcutKeyboard> keyboard(
        new XcbGlobalShortcutKeyboard(connection, deviceId, *root, watcher, executor, logger));
    // Compiling the keymap once here proves it readable. On failure the only shared pointer goes
    // away, and the destructor closes the connection.
    if (!keyboard->context_ || !keyboard->currentLayout()) {
        return fail(XcbKeyboardError::noKeymap);
    }
    // Asked for before watching begins, so a held shortcut key reaches the tracker as repeated
    // presses and a single release.
    askForDetectableAutoRepeat(connection);
    keyboard->startWatching();
    return keyboard;
}

// The text after the switch covers a value outside the enumeration, so a description is always
// returned.
std::string_view XcbGlobalShortcutKeyboard::describe(XcbKeyboardError error) {
    switch (error) {
    case XcbKeyboardError::noDisplay:
        return "pas d'affichage X (DISPLAY n'est pas défini ; une session Wayland sans X n'en a "
               "pas)";
    case XcbKeyboardError::cannotConnect:
        return "connexion à l'affichage X impossible";
    case XcbKeyboardError::noKeyboardExtension:
        return "le serveur X n'a pas l'extension de clavier XKB";
    case XcbKeyboardError::noKeymap:
        return "la table des touches du serveur X est illisible";
    }
    return "échec X inconnu";
}

// context_ is null when xkb_context_new fails; connect tests it before any keymap is made.
XcbGlobalShortcutKeyboard::XcbGlobalShortcutKeyboard(xcb_connection_t* connection,
                                                     std::int32_t deviceId, std::uint32_t root,
                                                     FdWatcher& watcher, Executor& executor,
                                                     Logger& logger)
    : connection_(connection), context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS), &xkb_context_unref),
      deviceId_(deviceId), root_(root), watcher_(watcher), executor_(executor), logger_(logger) {}

// The watch is dropped before the connection closes, so the watcher no longer refers to the
// connection's descriptor.
XcbGlobalShortcutKeyboard::~XcbGlobalShortcutKeyboard() {
    watch_.reset();
    // Closing the connection also releases every grab it holds.
    xcb_disconnect(connection_);
}

void XcbGlobalShortcutKeyboard::startWatching() {
    // The callback holds a raw `this`; the watch is reset in connectionLost and in the destructor,
    // so it does not outlive the keyboard.
    watch_ = watcher_.watchReadable(xcb_get_file_descriptor(connection_), [this] { readEvents(); });
    readQueuedEventsSoon();
}

// Each call builds a fresh keymap from the server, so a layout switch shows up at once. The
// effective layout comes from a state made for the moment and released right away; it is 0 when no
// state could be made.
std::optional<GlobalShortcutXkbLayout> XcbGlobalShortcutKeyboard::currentLayout() const {
    if (lost_) {
        return std::nullopt;
    }
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(context_.get(), connection_, deviceId_,
                                                        XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap == nullptr) {
        return std::nullopt;
    }
    xkb_state* state = xkb_x11_state_new_from_device(keymap, connection_, deviceId_);
    const std::uint32_t layout =
        state != nullptr ? xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE) : 0;
    xkb_state_unref(state);
    // Fetching the keymap and state reads replies, which can leave events in xcb's queue.
    readQueuedEventsSoon();
    // The layout object adopts the keymap's reference.
    return GlobalShortcutXkbLayout(keymap, layout);
}

std::optional<int> XcbGlobalShortcutKeyboard::inCurrentLayout(char32_t character) const {
    const auto layout = currentLayout();
    return layout ? layout->inCurrentLayout(character) : std::nullopt;
}

std::string XcbGlobalShortcutKeyboard::keyLabel(int keyCode) const {
    const auto layout = currentLayout();
    // Without a readable keymap, the key is still named through texts::unnamedKey.
    return layout ? layout->keyLabel(keyCode) : texts::unnamedKey(keyCode);
}

ShortcutModifierMasks XcbGlobalShortcutKeyboard::modifierMasks() const {
    // The usual map, kept where the server's map names no such key.
    ShortcutModifierMasks masks{XCB_MOD_MASK_SHIFT, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_CONTROL,
                                XCB_MOD_MASK_1,     XCB_MOD_MASK_4,    XCB_MOD_MASK_2};
    const auto layout = currentLayout();
    Reply<xcb_get_modifier_mapping_reply_t> reply(
        xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr),
        &std::free);
    if (!layout || !reply) {
        return masks;
    }
    const xcb_keycode_t* keyCodes = xcb_get_modifier_mapping_keycodes(reply.get());
    const int perModifier = reply->keycodes_per_modifier;
    // Shift, Lock and Control keep their fixed bits; the other roles start at 0, meaning not yet
    // found.
    ShortcutModifierMasks found{masks.shift, masks.capsLock, masks.control, 0, 0, 0};
    for (int modifier = kFirstFreeModifier; modifier < kModifierCount; ++modifier) {
        const auto bit = static_cast<std::uint16_t>(1U << modifier);
        // The reply lists keycodes_per_modifier key codes for each modifier, row after row. For
        // example, with two per modifier, Mod1 (index 3) uses entries 6 and 7.
        for (int slot = 0; slot < perModifier; ++slot) {
            for (const std::uint32_t symbol :
                 layout->modifierSymbols(keyCodes[modifier * perModifier + slot])) {
                // For each role, the lowest modifier bit whose keys carry a matching symbol is
                // kept; later matches for that role are ignored.
                if (found.alt == 0 && isAltSymbol(symbol)) {
                    found.alt = bit;
                } else if (found.super == 0 && isSuperSymbol(symbol)) {
                    found.super = bit;
                } else if (found.numLock == 0 && symbol == XKB_KEY_Num_Lock) {
                    found.numLock = bit;
                }
            }
        }
    }
    // Roles with no matching key keep the usual Mod1, Mod4 and Mod2.
    masks.alt = found.alt != 0 ? found.alt : masks.alt;
    masks.super = found.super != 0 ? found.super : masks.super;
    masks.numLock = found.numLock != 0 ? found.numLock : masks.numLock;
    return masks;
}

// X matches a grab's modifiers exactly, so the combination is also grabbed with Caps Lock, Num
// Lock and both. Equal variants are dropped: when `modifiers` already holds the Num Lock bit, the
// four variants collapse to two.
std::vector<std::uint16_t> XcbGlobalShortcutKeyboard::variantsOf(std::uint16_t modifiers) const {
    const ShortcutModifierMasks masks = modifierMasks();
    std::vector<std::uint16_t> variants;
    for (const std::uint16_t locks : {std::uint16_t{0}, masks.capsLock, masks.numLock,
                                      static_cast<std::uint16_t>(masks.capsLock | masks.numLock)}) {
        const auto variant = static_cast<std::uint16_t>(modifiers | locks);
        if (std::ranges::find(variants, variant) == variants.end()) {
            variants.push_back(variant);
        }
    }
    return variants;
}

std::expected<void, ShortcutGrabError>
XcbGlobalShortcutKeyboard::grab(const ShortcutCombination& combination,
                                std::function<void()> onRelease) {
    // Any earlier grab is released first, so at most one combination is held, and any failure
    // below leaves none.
    ungrab();
    if (lost_) {
        return std::unexpected(ShortcutGrabError::connectionLost);
    }
    const auto keyCode = GlobalShortcutKeyTable::xKeyCode(combination.keyCode);
    if (!keyCode) {
        return std::unexpected(ShortcutGrabError::keyNotOnKeyboard);
    }
    const auto modifiers = GlobalShortcutRecorder::platformModifiers(combination, modifierMasks());
    if (!modifiers) {
        return std::unexpected(ShortcutGrabError::modifierNotOnKeyboard);
    }
    const auto variants = variantsOf(*modifiers);
    // All grab requests are sent before any is checked, so their answers come back together
    // instead of one wait per request.
    std::vector<xcb_void_cookie_t> cookies;
    for (const std::uint16_t variant : variants) {
        cookies.push_back(xcb_grab_key_checked(connection_, 0, root_, variant, *keyCode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    bool refused = false;
    for (const auto cookie : cookies) {
        Reply<xcb_generic_error_t> error(xcb_request_check(connection_, cookie), &std::free);
        // Every cookie is checked, even after a refusal, so no error reply is left waiting in xcb.
        refused = refused || error != nullptr;
    }
    readQueuedEventsSoon();
    if (refused) {
        // Another client holds at least one variant: a partial grab would act only sometimes.
        releaseGrabs(*keyCode, variants);
        // A dropped connection also makes the grab requests fail; it is told apart from a grab
        // held by another client.
        return std::unexpected(lost_ || xcb_connection_has_error(connection_) != 0
                                   ? ShortcutGrabError::connectionLost
                                   : ShortcutGrabError::takenByAnotherApplication);
    }
    // A key still down from before (the one just recorded, say) repeats while it is held, and the
    // repeated presses now come to the grab: that hold must not act at its release.
    const bool held = isKeyDown(*keyCode).second.value_or(false);
    // The tracker starts out knowing whether the key is down; the key check timer is not set yet.
    grab_.emplace(Grab{*keyCode, variants, GlobalShortcutReleaseTracker(*keyCode, held),
                       std::move(onRelease), nullptr});
    if (held) {
        checkTheKeyLater();
    }
    return {};
}

// Returns the query's sequence number with the key's bit, so readEvents can split the events sent
// before the answer from those sent after. For example, key code 38 is bit 6 of byte 4. The bit is
// absent when no reply came.
std::pair<std::uint32_t, std::optional<bool>>
XcbGlobalShortcutKeyboard::isKeyDown(std::uint8_t keyCode) const {
    const auto cookie = xcb_query_keymap(connection_);
    const Reply<xcb_query_keymap_reply_t> reply(
        xcb_query_keymap_reply(connection_, cookie, nullptr), &std::free);
    // The blocking reply may have queued events that the socket will not announce.
    readQueuedEventsSoon();
    if (!reply) {
        return {cookie.sequence, std::nullopt};
    }
    const std::uint8_t bits = reply->keys[keyCode / kBitsPerByte];
    return {cookie.sequence, (bits & (1U << (keyCode % kBitsPerByte))) != 0};
}

// The timer holds the keyboard weakly, so a pending check never keeps it alive. The timer lives in
// the grab and goes away with it.
void XcbGlobalShortcutKeyboard::checkTheKeyLater() {
    auto check = std::make_shared<OneShotTimerfd>([weak = weak_from_this()] {
        if (const auto keyboard = weak.lock()) {
            keyboard->checkTheKey();
        }
    });
    // Without a timer the hold ends only at the next release the grab sees.
    if (check->arm(CLOCK_MONOTONIC, 0, {0, kKeyCheckNanoseconds}, watcher_)) {
        grab_->keyCheck = std::move(check);
    }
}

// Acts only while the tracker still waits for the held key to go up. When the server reports the
// key up, the query's sequence number is passed on, which splits the events read next. Otherwise
// the events are read plainly and another check is scheduled.
void XcbGlobalShortcutKeyboard::checkTheKey() {
    if (lost_ || !grab_ || !grab_->tracker.waitsForKeyUp()) {
        return;
    }
    const auto [asked, down] = isKeyDown(grab_->keyCode);
    const bool up = down.has_value() && !*down;
    readEvents(up ? std::optional(asked) : std::nullopt);
    // The handler called inside readEvents may have ungrabbed, so the grab is tested again.
    if (grab_ && grab_->tracker.waitsForKeyUp()) {
        checkTheKeyLater();
    }
}

void XcbGlobalShortcutKeyboard::ungrab() {
    if (!grab_) {
        return;
    }
    // The grab is moved out and cleared before the requests go out, so grab_ is already empty
    // while they are sent.
    const Grab released = std::move(*grab_);
    grab_.reset();
    releaseGrabs(released.keyCode, released.modifierVariants);
}

void XcbGlobalShortcutKeyboard::releaseGrabs(std::uint8_t keyCode,
                                             const std::vector<std::uint16_t>& variants) {
    // Ungrabbing a variant that another client holds leaves that client's grab alone.
    for (const std::uint16_t variant : variants) {
        xcb_ungrab_key(connection_, keyCode, root_, variant);
    }
    // The ungrab requests are unchecked and only buffered; the flush sends them now instead of
    // with the next request.
    xcb_flush(connection_);
}

void XcbGlobalShortcutKeyboard::readQueuedEventsSoon() const {
    executor_.post([weak = weak_from_this()] {
        // The cast is needed because weak_from_this in a const method yields a pointer to const.
        if (const auto keyboard = std::const_pointer_cast<XcbGlobalShortcutKeyboard>(weak.lock())) {
            keyboard->readEvents();
        }
    });
}

// Drains every queued event but keeps only key presses and releases. keyUpAsOf is the sequence
// number of a key-map query that found the held key up. Events the server sent before answering it
// belong to the old hold; later ones are new presses.
void XcbGlobalShortcutKeyboard::readEvents(std::optional<std::uint32_t> keyUpAsOf) {
    if (lost_) {
        return;
    }
    // The release handler may drop the application's last reference to this keyboard.
    const auto self = shared_from_this();
    std::vector<ShortcutKeyEvent> batch;
    // An event carries the sequence number of the last request the server had handled.
    std::size_t keyUpAt = 0;
    bool keyUpPlaced = !keyUpAsOf;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // The first event whose full_sequence reaches keyUpAsOf marks the split. If none does,
        // every event came before the answer and keyUpPlaced stays false.
        if (!keyUpPlaced && event->full_sequence >= *keyUpAsOf) {
            keyUpAt = batch.size();
            keyUpPlaced = true;
        }
        const std::uint8_t type = event->response_type & kEventTypeMask;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
            batch.push_back({type == XCB_KEY_PRESS, key->detail, key->time});
        }
        std::free(event);
    }
    // A connection error only shows after polling, so it is tested once the queue is empty.
    if (xcb_connection_has_error(connection_) != 0) {
        connectionLost();
        return;
    }
    // Events are drained even without a grab, so the queue does not grow.
    if (!grab_) {
        return;
    }
    int releases = 0;
    if (keyUpAsOf) {
        // Events before the split are judged while the hold still counts; then the tracker learns
        // the key went up, and the rest are judged as fresh presses. With five events and the
        // split at 2, the first call gets two and the second gets three.
        const auto before = std::span(batch).first(keyUpPlaced ? keyUpAt : batch.size());
        releases = grab_->tracker.actingReleases(before);
        grab_->tracker.keyWentUp();
        batch.erase(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(before.size()));
    }
    releases += grab_->tracker.actingReleases(batch);
    // Each acting release calls the handler once. The loop stops if the handler drops the grab,
    // and the handler is copied first so that replacing grab_ inside it does not destroy the
    // running function.
    for (int release = 0; release < releases && grab_; ++release) {
        const auto onRelease = grab_->onRelease;
        if (onRelease) {
            onRelease();
        }
    }
}

// The grab is forgotten without ungrab requests, since the connection can carry none. The
// connection itself is closed only by the destructor.
void XcbGlobalShortcutKeyboard::connectionLost() {
    lost_ = true;
    grab_.reset();
    watch_.reset();
    logger_.log(LogLevel::error, kLogCategory,
                "Connexion au serveur X perdue : raccourci global désactivé");
}

} // namespace tarnel
