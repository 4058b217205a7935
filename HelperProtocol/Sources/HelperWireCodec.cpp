/*
 * Turns requests and replies into single JSON lines and back. Encoding builds an OrderedJSON
 * object with the id first and appends one line feed. A present text reply whose line exceeds
 * kHelperLineLimit is re-encoded after a binary search for the longest prefix that fits. Decoding
 * goes through parseLine, which enforces the limit and the single-line rule, then idAndMember,
 * which demands exactly the id and one named key. dispatchHelperRequest serves the helper's side,
 * binding the request id into the reply callback it hands the service.
 */
#include "HelperWireCodec.h"

#include "JSON/OrderedJSON.h"
#include <algorithm>
#include <utility>

namespace tarnel {
namespace {

constexpr std::string_view kIdKey = "id";
constexpr std::string_view kMethodKey = "method";
constexpr std::string_view kReplyKey = "reply";
// An object with any other number of members is refused, which also catches an extra key beside id
// and method or reply.
constexpr std::size_t kMembersPerLine = 2;

std::string wireLine(const OrderedJSON& object) {
    std::string line = object.compact();
    line += '\n';
    return line;
}

// The size without the line feed that wireLine appends, which is what kHelperLineLimit counts.
std::size_t contentSize(const std::string& line) {
    return line.size() - 1;
}

// A null JSON value stands for an absent text, so a present empty text is encoded as "" and stays
// distinct.
OrderedJSON replyJSON(const HelperReplyValue& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        return OrderedJSON::integer(*integer);
    }
    if (const auto* boolean = std::get_if<bool>(&value)) {
        return OrderedJSON::boolean(*boolean);
    }
    const auto& text = std::get<std::optional<std::string>>(value);
    return text ? OrderedJSON::string(*text) : OrderedJSON::null();
}

std::string replyLine(std::int64_t id, const HelperReplyValue& value) {
    return wireLine(OrderedJSON::object({{std::string{kIdKey}, OrderedJSON::integer(id)},
                                         {std::string{kReplyKey}, replyJSON(value)}}));
}

// Never cuts inside a UTF-8 sequence, so the shortened text stays what it was, only shorter.
std::size_t characterBoundaryAtOrBefore(std::string_view text, std::size_t position) {
    // Steps back over continuation bytes (10xxxxxx): in "é" (C3 A9), position 1 moves to 0. A
    // position at or past the end is returned unchanged.
    while (position > 0 && position < text.size() &&
           (static_cast<unsigned char>(text[position]) & 0xC0) == 0x80) {
        --position;
    }
    return position;
}

// Escapes make the encoded size of a prefix hard to predict, so search for the longest prefix whose
// line fits. Every byte of text takes at least one byte of line, so no prefix longer than the limit
// can fit.
std::string lineWithTextShortened(std::int64_t id, const std::string& text) {
    // fits is a length known to fit, and tooLong is one known not to fit, or the text's full
    // length. The line starts as an empty present text, so a reply whose every prefix is too long
    // still arrives as a failure, with an empty description.
    std::size_t fits = 0;
    std::size_t tooLong = std::min(text.size(), kHelperLineLimit);
    std::string line = replyLine(id, std::optional<std::string>{std::string{}});
    // Halves the gap each round. For 10000 bytes of plain text, middle is 2048, then 3072, 3584
    // and so on, until fits and tooLong are one apart.
    while (tooLong - fits > 1) {
        const std::size_t middle = fits + (tooLong - fits) / 2;
        const std::size_t cut = characterBoundaryAtOrBefore(text, middle);
        std::string candidate = replyLine(id, std::optional<std::string>{text.substr(0, cut)});
        if (contentSize(candidate) <= kHelperLineLimit) {
            // Records middle rather than cut: cut may be smaller, but the line kept is the one
            // that was actually measured.
            fits = middle;
            line = std::move(candidate);
        } else {
            tooLong = middle;
        }
    }
    return line;
}

// One trailing line feed is allowed and removed before the size check, so the limit counts content
// only.
std::expected<OrderedJSON, HelperWireError> parseLine(std::string_view line) {
    if (line.ends_with('\n')) {
        line.remove_suffix(1);
    }
    if (line.size() > kHelperLineLimit) {
        return std::unexpected(HelperWireError::lineTooLong);
    }
    // JSON would take a line feed as blank space, but then this was more than one line.
    if (line.find('\n') != std::string_view::npos) {
        return std::unexpected(HelperWireError::malformed);
    }
    auto parsed = OrderedJSON::parse(line);
    if (!parsed || parsed->kind() != OrderedJSON::Kind::object) {
        return std::unexpected(HelperWireError::malformed);
    }
    return std::move(*parsed);
}

struct IdentifiedMember {
    std::int64_t id;
    const OrderedJSON* value;
};

// The id and the member under `key`, when the object has exactly these two members; a repeated or
// extra key would leave it open which value was meant.
std::expected<IdentifiedMember, HelperWireError> idAndMember(const OrderedJSON& object,
                                                             std::string_view key) {
    const OrderedJSON* id = object.find(kIdKey);
    const OrderedJSON* value = object.find(key);
    if (object.objectMembers()->size() != kMembersPerLine || id == nullptr || value == nullptr) {
        return std::unexpected(HelperWireError::malformed);
    }
    // An id without an integer value is malformed.
    const std::optional<std::int64_t> number = id->integerValue();
    if (!number) {
        return std::unexpected(HelperWireError::malformed);
    }
    return IdentifiedMember{*number, value};
}

// Maps a JSON value to a reply alternative without checking it against any method. Arrays, objects
// and numbers without an integer value are malformed.
std::expected<HelperReplyValue, HelperWireError> replyValue(const OrderedJSON& json) {
    switch (json.kind()) {
    case OrderedJSON::Kind::null:
        return std::optional<std::string>{};
    case OrderedJSON::Kind::string:
        return std::optional<std::string>{json.stringValue()};
    case OrderedJSON::Kind::boolean:
        return *json.boolValue();
    case OrderedJSON::Kind::number:
        if (const std::optional<std::int64_t> integer = json.integerValue()) {
            return *integer;
        }
        break;
    default:
        break;
    }
    return std::unexpected(HelperWireError::malformed);
}

} // namespace

std::string encodeHelperRequest(const HelperRequest& request) {
    return wireLine(OrderedJSON::object(
        {{std::string{kIdKey}, OrderedJSON::integer(request.id)},
         {std::string{kMethodKey}, OrderedJSON::string(std::string{selector(request.method)})}}));
}

std::string encodeHelperReply(const HelperReply& reply) {
    std::string line = replyLine(reply.id, reply.value);
    const auto* text = std::get_if<std::optional<std::string>>(&reply.value);
    // Integer and Boolean replies, absent texts and texts that fit are sent as encoded; only a
    // present text can be cut.
    if (contentSize(line) <= kHelperLineLimit || text == nullptr || !text->has_value()) {
        return line;
    }
    return lineWithTextShortened(reply.id, **text);
}

std::expected<HelperRequest, HelperWireError> decodeHelperRequest(std::string_view line) {
    const auto object = parseLine(line);
    if (!object) {
        return std::unexpected(object.error());
    }
    const auto member = idAndMember(*object, kMethodKey);
    if (!member) {
        return std::unexpected(member.error());
    }
    const std::optional<std::string> name = member->value->stringValue();
    if (!name) {
        return std::unexpected(HelperWireError::malformed);
    }
    // A well-formed line naming an unknown selector is reported as unknownMethod rather than
    // malformed.
    const std::optional<HelperMethod> method = helperMethodForSelector(*name);
    if (!method) {
        return std::unexpected(HelperWireError::unknownMethod);
    }
    return HelperRequest{member->id, *method};
}

std::expected<HelperReply, HelperWireError> decodeHelperReply(std::string_view line) {
    const auto object = parseLine(line);
    if (!object) {
        return std::unexpected(object.error());
    }
    const auto member = idAndMember(*object, kReplyKey);
    if (!member) {
        return std::unexpected(member.error());
    }
    auto value = replyValue(*member->value);
    if (!value) {
        return std::unexpected(value.error());
    }
    return HelperReply{member->id, std::move(*value)};
}

// decodeHelperReply accepts any of the three kinds, so this is the only check that a reply matches
// the method asked.
bool replyFits(HelperMethod method, const HelperReplyValue& value) {
    switch (replyKind(method)) {
    case HelperReplyKind::integer:
        return std::holds_alternative<std::int64_t>(value);
    case HelperReplyKind::optionalText:
        return std::holds_alternative<std::optional<std::string>>(value);
    case HelperReplyKind::boolean:
        return std::holds_alternative<bool>(value);
    }
    return false;
}

void dispatchHelperRequest(const HelperRequest& request, HelperSocketProtocol& service,
                           std::function<void(std::string line)> sendLine) {
    // Captures the id and sendLine by value, so the service may reply after this function returns;
    // each copy of answer carries its own copy of sendLine.
    auto answer = [id = request.id, sendLine = std::move(sendLine)](HelperReplyValue value) {
        sendLine(encodeHelperReply(HelperReply{id, std::move(value)}));
    };
    auto answerText = [answer](std::optional<std::string> text) {
        // The alternative is named explicitly, so the variant holds the kind this method's reply
        // kind expects.
        answer(HelperReplyValue{std::in_place_type<std::optional<std::string>>, std::move(text)});
    };
    switch (request.method) {
    case HelperMethod::protocolVersion:
        service.protocolVersion([answer](std::int64_t version) {
            answer(HelperReplyValue{std::in_place_type<std::int64_t>, version});
        });
        return;
    case HelperMethod::enableClosedLid:
        service.enableClosedLid(answerText);
        return;
    case HelperMethod::restoreSleep:
        service.restoreSleep(answerText);
        return;
    case HelperMethod::heartbeat:
        service.heartbeat([answer](bool renewed) {
            answer(HelperReplyValue{std::in_place_type<bool>, renewed});
        });
        return;
    case HelperMethod::sleepNow:
        service.sleepNow(answerText);
        return;
    case HelperMethod::shutDown:
        service.shutDown(answerText);
        return;
    }
}

} // namespace tarnel
