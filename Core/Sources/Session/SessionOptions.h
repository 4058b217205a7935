// The two switches of a session: keep the display awake too, and run in closed-lid mode.
#pragma once

namespace tarnel {

struct SessionOptions {
    SessionOptions(bool keepsDisplayAwake, bool closedLid)
        : keepsDisplayAwake(keepsDisplayAwake), closedLid(closedLid) {}

    bool keepsDisplayAwake;
    bool closedLid;

    bool operator==(const SessionOptions&) const = default;
};

} // namespace tarnel
