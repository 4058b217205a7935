#include "Wiring/GlobalShortcutLink.h"

#include "General/Shortcut/XcbGlobalShortcutKeyboard.h"
#include "Model/AppModel.h"
#include "System/Loop/QtMainLoop.h"

namespace tarnel {

GlobalShortcutLink::GlobalShortcutLink(QtMainLoop& loop, AppModel& model, Logger& logger)
    : model_(model), store_(model.store().defaults()),
      // Without a display the shortcut has no keyboard; the connection has said why in the log.
      shortcut_(XcbGlobalShortcutKeyboard::connect(loop, loop, logger).value_or(nullptr), store_,
                logger) {}

void GlobalShortcutLink::toggleSessions() {
    shortcut_.setOnKeyUp([this] { model_.toggleSession(); });
}

} // namespace tarnel
