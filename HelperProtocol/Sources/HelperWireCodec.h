// The helper's line protocol, shared by the daemon and the application's client. One JSON object
// per line over the helper's socket:
//   request  {"id":N,"method":"<selector>"}      e.g. {"id":7,"method":"heartbeatWithReply:"}
//   reply    {"id":N,"reply":V}                  V: integer, null or text, or Boolean, per method
// N is the caller's 64-bit integer, echoed in the reply so answers can come in any order. An absent
// text is null and stays apart from the empty text "". Members appear in exactly these two keys, in
// any order; anything else is refused.
#pragma once

#include "HelperSocketProtocol.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tarnel {

// Longest line either side accepts, not counting its line feed. Replies that would be longer are
// cut (see encodeHelperReply), so a reader never needs to hold more than this.
inline constexpr std::size_t kHelperLineLimit = 4096;

enum class HelperWireError { lineTooLong, malformed, unknownMethod };

struct HelperRequest {
    std::int64_t id = 0;
    HelperMethod method = HelperMethod::protocolVersion;

    friend bool operator==(const HelperRequest&, const HelperRequest&) = default;
};

// The alternative held says which kind of reply it is: std::int64_t for integer replies,
// std::optional<std::string> for optional texts, bool for Booleans.
using HelperReplyValue = std::variant<std::int64_t, std::optional<std::string>, bool>;

struct HelperReply {
    std::int64_t id = 0;
    HelperReplyValue value;

    friend bool operator==(const HelperReply&, const HelperReply&) = default;
};

// Encoders return the whole wire line, ending in one line feed.
std::string encodeHelperRequest(const HelperRequest& request);
// A text reply too long for the line limit is shortened at a character boundary: the caller gets a
// truncated error description rather than a line its peer must refuse.
std::string encodeHelperReply(const HelperReply& reply);

// Decoders take one line, with or without its final line feed.
std::expected<HelperRequest, HelperWireError> decodeHelperRequest(std::string_view line);
std::expected<HelperReply, HelperWireError> decodeHelperReply(std::string_view line);

// Whether `value` is the kind of reply that `method` answers; a client drops a peer that answers
// otherwise.
bool replyFits(HelperMethod method, const HelperReplyValue& value);

// Serves one decoded request: calls the matching operation of `service`, whose reply is encoded
// with the request's id and handed to `sendLine` (a whole line, line feed included).
void dispatchHelperRequest(const HelperRequest& request, HelperSocketProtocol& service,
                           std::function<void(std::string line)> sendLine);

} // namespace tarnel
