// The four things closed-lid mode needs, each ok, pending or failed, as the closed-lid pages list
// them.
#pragma once

namespace tarnel {

struct ClosedLidChecklist {
    enum class Item { ok, pending, failed };

    ClosedLidChecklist(Item helper, Item power, Item thermal, Item session)
        : helper(helper), power(power), thermal(thermal), session(session) {}

    // The helper is ready (pending while it awaits approval).
    Item helper;
    // Power allows closed-lid mode.
    Item power;
    // Below the serious thermal level.
    Item thermal;
    // A session runs with system sleep disabled; pending otherwise, never failed.
    Item session;

    bool isAllClear() const {
        return helper == Item::ok && power == Item::ok && thermal == Item::ok &&
               session == Item::ok;
    }

    bool operator==(const ClosedLidChecklist&) const = default;
};

} // namespace tarnel
