// The two switches of a session: keep the display awake too, and run in closed-lid mode.
#pragma once

#include "Records/SessionRecordCoding.h"

#include "JSON/OrderedJSON.h"
#include <expected>

namespace tarnel {

struct SessionOptions {
    SessionOptions(bool keepsDisplayAwake, bool closedLid)
        : keepsDisplayAwake(keepsDisplayAwake), closedLid(closedLid) {}

    // {"keepsDisplayAwake": Boolean, "closedLid": Boolean}; both keys are required on reading.
    OrderedJSON toJSON() const;
    static std::expected<SessionOptions, SessionRecordError> fromJSON(const OrderedJSON& json);

    bool keepsDisplayAwake;
    bool closedLid;

    bool operator==(const SessionOptions&) const = default;
};

} // namespace tarnel
