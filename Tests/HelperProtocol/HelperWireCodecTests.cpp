/*
 * Golden tests for the line-based JSON wire codec. Each request and reply must encode to one exact
 * line ending in a line feed and decode back to an equal value. Decoding is probed for what it
 * tolerates (member order, blanks, a missing line feed) and for the byte limit kHelperLineLimit.
 * Rejection tables show which inputs yield malformed and which yield unknownMethod. Further tests
 * cover how an overlong text reply is shortened at a UTF-8 boundary, and check that replyKind,
 * replyFits, selector and helperMethodForSelector agree for every method in kHelperMethods.
 */
#include "CaseNames.h"
#include "HelperSocket.h"
#include "HelperWireCodec.h"

#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace tarnel {
namespace {

using Text = std::optional<std::string>;

TEST(HelperSocketTest, ConstantsBothSidesAgreeOn) {
    // Pinned to literal values, so changing either constant fails here instead of passing
    // unnoticed on one side.
    EXPECT_EQ(HelperSocket::protocolVersion, 2);
    EXPECT_EQ(HelperSocket::heartbeatInterval, Seconds{10.0});
}

// Golden lines are named by what follows their id: the method, or the reply's value.
std::string lineCaseName(std::string_view line) {
    // Assumes the id is the first member and is followed by a comma, as in every golden line here.
    // For {"id":22,"method":"restoreSleepWithReply:"} the id text starts 5 bytes after the match
    // (the length of "id": with its quotes), giving "22", and rest starts just after the comma.
    const auto id = line.find("\"id\":");
    const auto comma = line.find(',', id);
    const std::string idText(line.substr(id + 5, comma - id - 5));
    std::string rest(line.substr(comma + 1));
    // Removing the key names, the selector suffix and the line feed leaves, for the example above,
    // "restoreSleep"} as the text handed to test::caseName.
    for (const char* noise : {"\"method\":", "\"reply\":", "WithReply:", "\n"}) {
        // Each search starts again from the front after an erase, so every occurrence of a noise
        // string is removed, not just the first.
        for (auto at = rest.find(noise); at != std::string::npos; at = rest.find(noise)) {
            rest.erase(at, std::string_view(noise).size());
        }
    }
    return tarnel::test::caseName(rest) + "_Id" + tarnel::test::caseName(idText);
}

struct RequestGolden {
    HelperRequest request;
    std::string line;
};

void PrintTo(const RequestGolden& golden, std::ostream* out) {
    *out << golden.line;
}

class RequestGoldenTest : public testing::TestWithParam<RequestGolden> {};

// Both directions are checked on the same text, so the encoder's output is exactly a line the
// decoder accepts.
TEST_P(RequestGoldenTest, EncodesAndDecodesExactly) {
    const RequestGolden& golden = GetParam();
    EXPECT_EQ(encodeHelperRequest(golden.request), golden.line);
    EXPECT_EQ(decodeHelperRequest(golden.line), golden.request);
}

// The ids span zero, a negative number, several digit counts and the largest int64, which must be
// written out in full with no rounding. Each of the six methods appears once.
INSTANTIATE_TEST_SUITE_P(
    Lines, RequestGoldenTest,
    testing::Values(RequestGolden{{0, HelperMethod::protocolVersion},
                                  "{\"id\":0,\"method\":\"protocolVersionWithReply:\"}\n"},
                    RequestGolden{{1, HelperMethod::enableClosedLid},
                                  "{\"id\":1,\"method\":\"enableClosedLidWithReply:\"}\n"},
                    RequestGolden{{22, HelperMethod::restoreSleep},
                                  "{\"id\":22,\"method\":\"restoreSleepWithReply:\"}\n"},
                    RequestGolden{{333, HelperMethod::heartbeat},
                                  "{\"id\":333,\"method\":\"heartbeatWithReply:\"}\n"},
                    RequestGolden{{-4, HelperMethod::sleepNow},
                                  "{\"id\":-4,\"method\":\"sleepNowWithReply:\"}\n"},
                    RequestGolden{
                        {std::numeric_limits<std::int64_t>::max(), HelperMethod::shutDown},
                        "{\"id\":9223372036854775807,\"method\":\"shutDownWithReply:\"}\n"}),
    [](const auto& info) { return lineCaseName(info.param.line); });

struct ReplyGolden {
    HelperReply reply;
    std::string line;
};

void PrintTo(const ReplyGolden& golden, std::ostream* out) {
    *out << golden.line;
}

class ReplyGoldenTest : public testing::TestWithParam<ReplyGolden> {};

TEST_P(ReplyGoldenTest, EncodesAndDecodesExactly) {
    const ReplyGolden& golden = GetParam();
    EXPECT_EQ(encodeHelperReply(golden.reply), golden.line);
    EXPECT_EQ(decodeHelperReply(golden.line), golden.reply);
}

// Built one case at a time: g++ 12 at -O3 takes the temporaries of a braced list of replies,
// each holding a variant, for uninitialized and fails the Release build.
std::vector<ReplyGolden> replyGoldens() {
    std::vector<ReplyGolden> cases;
    const auto add = [&cases](std::int64_t id, HelperReplyValue value, std::string line) {
        ReplyGolden golden;
        golden.reply.id = id;
        golden.reply.value = std::move(value);
        golden.line = std::move(line);
        cases.push_back(std::move(golden));
    };
    add(1, std::int64_t{2}, "{\"id\":1,\"reply\":2}\n");
    add(2, std::int64_t{-7}, "{\"id\":2,\"reply\":-7}\n");
    add(3, Text{}, "{\"id\":3,\"reply\":null}\n");
    add(4, Text{""}, "{\"id\":4,\"reply\":\"\"}\n");
    // The text holds a non-ASCII letter, quotes and a line feed. The expected line escapes the
    // quotes as \" and the line feed as \n, while é passes through as its raw UTF-8 bytes.
    add(5, Text{"pmset a échoué: \"1\"\n/usr/bin"},
        "{\"id\":5,\"reply\":\"pmset a échoué: \\\"1\\\"\\n/usr/bin\"}\n");
    add(6, true, "{\"id\":6,\"reply\":true}\n");
    add(7, false, "{\"id\":7,\"reply\":false}\n");
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Lines, ReplyGoldenTest, testing::ValuesIn(replyGoldens()),
                         [](const auto& info) { return lineCaseName(info.param.line); });

TEST(HelperWireCodecTest, AcceptsAnyMemberOrderBlanksAndMissingLineFeed) {
    const HelperRequest heartbeat{5, HelperMethod::heartbeat};
    // Members in reverse order.
    EXPECT_EQ(decodeHelperRequest(R"({"method":"heartbeatWithReply:","id":5})"), heartbeat);
    // Blanks around every token, plus a trailing line feed.
    EXPECT_EQ(decodeHelperRequest(" { \"id\" : 5 , \"method\" : \"heartbeatWithReply:\" } \n"),
              heartbeat);
    // A reply whose null value comes before the id.
    EXPECT_EQ(decodeHelperReply(R"({"reply":null,"id":9})"), (HelperReply{9, Text{}}));
}

// A line of exactly the limit passes; one byte more is refused before it is parsed.
TEST(HelperWireCodecTest, LineLimitCountsBytesBeforeTheLineFeed) {
    const std::string request = R"({"id":1,"method":"heartbeatWithReply:"})";
    // The request is 39 bytes, so it is padded with kHelperLineLimit minus 39 spaces after the
    // closing brace. Trailing blanks are accepted, so only the length decides the outcome.
    const std::string atLimit = request + std::string(kHelperLineLimit - request.size(), ' ');
    EXPECT_TRUE(decodeHelperRequest(atLimit).has_value());
    // The line feed is not counted, so a line of exactly the limit still passes with one added.
    EXPECT_TRUE(decodeHelperRequest(atLimit + "\n").has_value());
    EXPECT_EQ(decodeHelperRequest(atLimit + " ").error(), HelperWireError::lineTooLong);
    // A trailing line feed does not rescue a line already one byte over.
    EXPECT_EQ(decodeHelperRequest(atLimit + " \n").error(), HelperWireError::lineTooLong);

    const std::string reply = R"({"id":1,"reply":true})";
    const std::string replyAtLimit = reply + std::string(kHelperLineLimit - reply.size(), ' ');
    EXPECT_TRUE(decodeHelperReply(replyAtLimit).has_value());
    EXPECT_EQ(decodeHelperReply(replyAtLimit + " ").error(), HelperWireError::lineTooLong);
}

struct Rejection {
    const char* name;
    std::string line;
    HelperWireError error;
};

void PrintTo(const Rejection& rejection, std::ostream* out) {
    *out << rejection.name;
}

class RequestRejectionTest : public testing::TestWithParam<Rejection> {};

TEST_P(RequestRejectionTest, IsRefused) {
    const auto decoded = decodeHelperRequest(GetParam().line);
    ASSERT_FALSE(decoded.has_value());
    EXPECT_EQ(decoded.error(), GetParam().error);
}

// Shorthands for the two errors the rejection tables expect.
constexpr auto kMalformed = HelperWireError::malformed;
constexpr auto kUnknown = HelperWireError::unknownMethod;

// Structural faults, wrong member types, out-of-range or non-integer ids, repeated or extra
// members, trailing text, an inner line feed and invalid UTF-8 all give malformed. unknownMethod
// comes only from a well-formed line whose method string is not an exact selector: matching is
// case-sensitive and needs the WithReply: suffix with its colon.
INSTANTIATE_TEST_SUITE_P(
    Lines, RequestRejectionTest,
    testing::Values(
        Rejection{"Empty", "", kMalformed}, Rejection{"OnlyLineFeed", "\n", kMalformed},
        Rejection{"NotJSON", "heartbeatWithReply:", kMalformed},
        Rejection{"Array", R"([1,"heartbeatWithReply:"])", kMalformed},
        Rejection{"NoMethod", R"({"id":1})", kMalformed},
        Rejection{"NoId", R"({"method":"heartbeatWithReply:"})", kMalformed},
        Rejection{"IdText", R"({"id":"1","method":"heartbeatWithReply:"})", kMalformed},
        Rejection{"IdFraction", R"({"id":1.0,"method":"heartbeatWithReply:"})", kMalformed},
        Rejection{"IdExponent", R"({"id":1e2,"method":"heartbeatWithReply:"})", kMalformed},
        Rejection{"IdBeyond64Bits", R"({"id":9223372036854775808,"method":"heartbeatWithReply:"})",
                  kMalformed},
        Rejection{"IdNull", R"({"id":null,"method":"heartbeatWithReply:"})", kMalformed},
        Rejection{"MethodNumber", R"({"id":1,"method":4})", kMalformed},
        Rejection{"MethodNull", R"({"id":1,"method":null})", kMalformed},
        Rejection{"ExtraMember", R"({"id":1,"method":"heartbeatWithReply:","x":0})", kMalformed},
        Rejection{"RepeatedId", R"({"id":1,"id":2})", kMalformed},
        Rejection{"RepeatedMethod",
                  R"({"id":1,"method":"heartbeatWithReply:","method":"shutDownWithReply:"})",
                  kMalformed},
        Rejection{"TrailingText", R"({"id":1,"method":"heartbeatWithReply:"}x)", kMalformed},
        Rejection{
            "TwoObjects",
            R"({"id":1,"method":"heartbeatWithReply:"}{"id":2,"method":"heartbeatWithReply:"})",
            kMalformed},
        Rejection{"InnerLineFeed", "{\"id\":1,\n\"method\":\"heartbeatWithReply:\"}", kMalformed},
        Rejection{"NotUTF8", "{\"id\":1,\"method\":\"heartbeat\xff\"}", kMalformed},
        Rejection{"NoColon", R"({"id":1,"method":"heartbeatWithReply"})", kUnknown},
        Rejection{"SwiftName", R"({"id":1,"method":"heartbeat"})", kUnknown},
        Rejection{"WrongCase", R"({"id":1,"method":"HeartbeatWithReply:"})", kUnknown},
        Rejection{"EmptyMethod", R"({"id":1,"method":""})", kUnknown}),
    [](const auto& info) { return std::string{info.param.name}; });

class ReplyRejectionTest : public testing::TestWithParam<Rejection> {};

TEST_P(ReplyRejectionTest, IsRefused) {
    const auto decoded = decodeHelperReply(GetParam().line);
    ASSERT_FALSE(decoded.has_value());
    EXPECT_EQ(decoded.error(), GetParam().error);
}

// A reply value must be an integer within 64 bits, a string, null or a boolean. Fractions,
// objects, arrays, extra members and a request line offered as a reply are all malformed.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReplyRejectionTest,
    testing::Values(
        Rejection{"NotJSON", "2", kMalformed}, Rejection{"NoReply", R"({"id":1})", kMalformed},
        Rejection{"NoId", R"({"reply":2})", kMalformed},
        Rejection{"Fraction", R"({"id":1,"reply":2.5})", kMalformed},
        Rejection{"Beyond64Bits", R"({"id":1,"reply":18446744073709551616})", kMalformed},
        Rejection{"Object", R"({"id":1,"reply":{}})", kMalformed},
        Rejection{"Array", R"({"id":1,"reply":["x"]})", kMalformed},
        Rejection{"ExtraMember", R"({"id":1,"reply":true,"error":"x"})", kMalformed},
        Rejection{"RequestLine", R"({"id":1,"method":"heartbeatWithReply:"})", kMalformed}),
    [](const auto& info) { return std::string{info.param.name}; });

// True when shortened is a prefix of original and the cut does not fall inside a multi-byte
// character. The next byte of original must not be a continuation byte, whose top two bits are 10.
// For example, "é" is C3 A9: cutting after C3 leaves A9 next, and A9 & C0 is 80, so the result is
// false. Cutting after A9 leaves the next C3 or the end, so the result is true.
bool isUTF8Prefix(const std::string& shortened, const std::string& original) {
    if (!original.starts_with(shortened)) {
        return false;
    }
    return shortened.size() == original.size() ||
           (static_cast<unsigned char>(original[shortened.size()]) & 0xC0) != 0x80;
}

// An error text too long for one line is cut at a character boundary, so the peer still gets an
// answer instead of a line it must refuse.
TEST(HelperWireCodecTest, OverlongTextReplyIsShortenedToFit) {
    // Each text is kHelperLineLimit characters, so none fits once wrapped. The four variants are
    // plain ASCII, é at two bytes each, a quote that escapes to two bytes, and a control character
    // whose JSON escape takes six bytes.
    const std::vector<std::string> texts = {
        std::string(kHelperLineLimit, 'x'),
        [] {
            std::string accented;
            for (std::size_t i = 0; i < kHelperLineLimit; ++i) {
                accented += "é";
            }
            return accented;
        }(),
        std::string(kHelperLineLimit, '"'),
        std::string(kHelperLineLimit, '\x01'),
    };
    for (const std::string& text : texts) {
        const std::string line = encodeHelperReply(HelperReply{8, Text{text}});
        // The limit plus one byte for the line feed.
        EXPECT_LE(line.size(), kHelperLineLimit + 1);
        // Cut no further than one escaped character (at most six bytes) below the limit.
        EXPECT_GT(line.size() + 6, kHelperLineLimit + 1);
        const auto decoded = decodeHelperReply(line);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->id, 8);
        const Text& shortened = std::get<Text>(decoded->value);
        ASSERT_TRUE(shortened.has_value());
        // Shortened, but never emptied, so some text still reaches the peer.
        EXPECT_FALSE(shortened->empty());
        EXPECT_TRUE(isUTF8Prefix(*shortened, text));
    }
}

TEST(HelperWireCodecTest, TextThatFitsIsNotShortened) {
    // The envelope is 19 bytes, so the text makes the encoded line, without its line feed, exactly
    // kHelperLineLimit long: the largest text that must come through whole.
    const std::string envelope = R"({"id":1,"reply":""})";
    const std::string text(kHelperLineLimit - envelope.size(), 'x');
    const auto decoded = decodeHelperReply(encodeHelperReply(HelperReply{1, Text{text}}));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(std::get<Text>(decoded->value), text);
}

TEST(HelperWireCodecTest, ReplyFitsOnlyItsMethodsKind) {
    const HelperReplyValue integer{std::int64_t{2}};
    const HelperReplyValue absent{Text{}};
    const HelperReplyValue boolean{true};
    // For each method exactly one of the three sample values fits, the one of its own kind, and
    // the selector maps back to the same method.
    for (const HelperMethod method : kHelperMethods) {
        const HelperReplyKind kind = replyKind(method);
        EXPECT_EQ(replyFits(method, integer), kind == HelperReplyKind::integer);
        EXPECT_EQ(replyFits(method, absent), kind == HelperReplyKind::optionalText);
        EXPECT_EQ(replyFits(method, boolean), kind == HelperReplyKind::boolean);
        EXPECT_EQ(helperMethodForSelector(selector(method)), method);
    }
    // Two kinds are pinned to concrete values, so the table cannot be wrong in a way the loop
    // above still accepts.
    EXPECT_EQ(replyKind(HelperMethod::protocolVersion), HelperReplyKind::integer);
    EXPECT_EQ(replyKind(HelperMethod::heartbeat), HelperReplyKind::boolean);
}

} // namespace
} // namespace tarnel
