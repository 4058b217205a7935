// The update feed: versions compared part by part, and the feed checker against a feed server on
// the loopback address serving good, newer, older, malformed, hostile and slow feeds.
#include "FeedServer.h"
#include "General/Updates/UpdateFeed.h"
#include "General/Updates/UpdateFeedChecker.h"
#include "QtTestLoop.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

using namespace std::chrono_literals;

// The version the checker treats as installed, against which every feed below is newer, equal or
// older.
constexpr std::string_view kCurrentVersion = "1.4.2";

struct CompareCase {
    std::string name;
    std::string lhs;
    std::string rhs;
    // nullopt means at least one side does not parse as a version.
    std::optional<std::strong_ordering> order;
};

class CompareVersionsTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareVersionsTest, comparesNumericallyPartByPart) {
    EXPECT_EQ(compareVersions(GetParam().lhs, GetParam().rhs), GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, CompareVersionsTest,
    ::testing::Values(CompareCase{"tenAfterNine", "1.10", "1.9", std::strong_ordering::greater},
                      CompareCase{"equal", "2.0.1", "2.0.1", std::strong_ordering::equal},
                      CompareCase{"missingPartsAreZero", "1.2", "1.2.0",
                                  std::strong_ordering::equal},
                      CompareCase{"longerIsNewer", "1.2.0.1", "1.2", std::strong_ordering::greater},
                      CompareCase{"leadingZeros", "1.02", "1.2", std::strong_ordering::equal},
                      CompareCase{"olderMajor", "0.99", "1.0", std::strong_ordering::less},
                      CompareCase{"letters", "1.2b", "1.2", std::nullopt},
                      CompareCase{"emptyPart", "1..2", "1.2", std::nullopt},
                      CompareCase{"trailingDot", "1.2.", "1.2", std::nullopt},
                      CompareCase{"empty", "", "1", std::nullopt},
                      CompareCase{"negative", "-1", "1", std::nullopt},
                      CompareCase{"hugePart", "1.9999999999", "1.2", std::nullopt},
                      CompareCase{"tooManyParts", "1.1.1.1.1.1.1.1.1", "1", std::nullopt}),
    [](const auto& info) { return info.param.name; });

struct AddressCase {
    std::string name;
    std::string address;
    bool allowed;
};

class FeedAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(FeedAddressTest, allowsHTTPSAndPlainHTTPOnlyOnLoopback) {
    EXPECT_EQ(UpdateFeedChecker::isAllowedAddress(GetParam().address), GetParam().allowed);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, FeedAddressTest,
    ::testing::Values(AddressCase{"https", "https://updates.example.org/appcast.xml", true},
                      AddressCase{"loopbackV4", "http://127.0.0.1:8080/feed.xml", true},
                      AddressCase{"loopbackV6", "http://[::1]/feed.xml", true},
                      AddressCase{"plainHTTP", "http://updates.example.org/feed.xml", false},
                      AddressCase{"localhostName", "http://localhost/feed.xml", false},
                      AddressCase{"privateNetwork", "http://10.0.0.1/feed.xml", false},
                      AddressCase{"file", "file:///etc/passwd", false},
                      AddressCase{"ftp", "ftp://127.0.0.1/feed.xml", false},
                      AddressCase{"noHost", "https:///feed.xml", false},
                      AddressCase{"empty", "", false}),
    [](const auto& info) { return info.param.name; });

// One feed item. The shortVersionString element is left out when shortVersion is empty, so the
// display version must fall back to the version.
std::string item(const std::string& version, const std::string& shortVersion = "",
                 const std::string& link = "https://example.org/download") {
    std::string text =
        "<item><title>Tarnel</title><sparkle:version>" + version + "</sparkle:version>";
    if (!shortVersion.empty()) {
        text += "<sparkle:shortVersionString>" + shortVersion + "</sparkle:shortVersionString>";
    }
    return text + "<link>" + link +
           "</link><sparkle:releaseNotesLink>https://example.org/notes</sparkle:releaseNotesLink>"
           "</item>";
}

std::string feed(const std::string& items) {
    return R"(<?xml version="1.0" encoding="utf-8"?>)"
           R"(<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">)"
           "<channel><title>Tarnel</title>" +
           items + "</channel></rss>";
}

// Nested entities: c expands to 8 b's, each 10 a's of 10 characters, or 800 characters. This is
// small, so the malformed answer shows entity declarations are refused outright, not only when
// they grow large.
std::string billionLaughs() {
    return R"(<?xml version="1.0"?><!DOCTYPE rss [<!ENTITY a "aaaaaaaaaa">)"
           R"(<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;">]>)"
           "<rss><channel><item><sparkle:version>&c;</sparkle:version></item></channel></rss>";
}

using FeedServer = test::FeedServer;

// What one check answers: the update's display version, none, or the failure.
struct CheckCase {
    std::string name;
    FeedServer::Response response;
    std::optional<std::string> update;
    // An update with no failure names the expected display version; both nullopt means the check
    // succeeded and found nothing newer.
    std::optional<UpdateCheckFailure> failure;
};

class FeedCheckTest : public ::testing::TestWithParam<CheckCase> {
protected:
    // Declared before server, so the Qt application exists by the time the server is constructed.
    QCoreApplication& application = test::qtApplication();
    test::FeedServer server;
};

UpdateFeedChecker::Result checkOnce(UpdateFeedChecker& checker) {
    std::optional<UpdateFeedChecker::Result> result;
    checker.check([&](UpdateFeedChecker::Result answer) { result = std::move(answer); });
    // The answer must never arrive during check() itself, only from the event loop afterwards.
    EXPECT_FALSE(result.has_value()); // never inside the call
    EXPECT_TRUE(test::runQtLoopUntil([&] { return result.has_value(); }));
    // If the loop gives up before an answer, a network failure is returned so the case's own
    // assertions fail too.
    return result.value_or(std::unexpected(UpdateCheckFailure::network));
}

TEST_P(FeedCheckTest, answersTheNewestUpdateOrAnOrdinaryFailure) {
    const auto& param = GetParam();
    server.serve("/feed.xml", param.response);
    // Small limits make the rows reach them: the tooLarge row pads 100 KiB of spaces against the
    // 64 KiB cap.
    UpdateFeedChecker checker(server.address("/feed.xml"), std::string(kCurrentVersion),
                              UpdateFeedChecker::Limits{.maxFeedBytes = 64 * 1024,
                                                        .transferTimeout = 500ms,
                                                        .maxRedirects = 3});
    const auto result = checkOnce(checker);
    if (param.failure) {
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), *param.failure);
        return;
    }
    // The result nests two layers: the outer error is a failed check, and the inner optional is
    // empty when nothing is newer than 1.4.2.
    ASSERT_TRUE(result.has_value()) << description(result.error());
    ASSERT_EQ(result->has_value(), param.update.has_value());
    if (param.update) {
        EXPECT_EQ((*result)->displayVersion, *param.update);
    }
}

// 1.5.0 beats 1.4.2 and shows as 1.5. Of 1.4.9, 1.4.10 and 1.4.3, 1.4.10 wins by number.
// Unparsable versions are skipped without failing the feed. A body cut at 120 bytes is malformed.
// 404 and 500 are network failures even with a valid body. A redirect to http at the name
// localhost is refused as insecure.
INSTANTIATE_TEST_SUITE_P(
    Feeds, FeedCheckTest,
    ::testing::Values(
        CheckCase{"newer", {200, feed(item("1.5.0", "1.5")), ""}, "1.5", std::nullopt},
        CheckCase{"sameVersion", {200, feed(item("1.4.2")), ""}, std::nullopt, std::nullopt},
        CheckCase{
            "older", {200, feed(item("1.3.9") + item("0.9")), ""}, std::nullopt, std::nullopt},
        CheckCase{
            "newestOfSeveral",
            {200, feed(item("1.4.9", "1.4.9") + item("1.4.10", "1.4.10") + item("1.4.3")), ""},
            "1.4.10",
            std::nullopt},
        CheckCase{
            "displayVersionDefaultsToVersion", {200, feed(item("2.0")), ""}, "2.0", std::nullopt},
        CheckCase{"hostileVersionsSkipped",
                  {200, feed(item("9.x") + item("-2") + item("99999999999") + item("")), ""},
                  std::nullopt,
                  std::nullopt},
        CheckCase{"noItems", {200, feed(""), ""}, std::nullopt, std::nullopt},
        CheckCase{"truncated",
                  {200, feed(item("1.5")).substr(0, 120), ""},
                  std::nullopt,
                  UpdateCheckFailure::malformedFeed},
        CheckCase{"notXML",
                  {200, "{\"version\": \"9.9\"}", ""},
                  std::nullopt,
                  UpdateCheckFailure::malformedFeed},
        CheckCase{"notRSS",
                  {200, "<html><item><version>9</version></item></html>", ""},
                  std::nullopt,
                  UpdateCheckFailure::malformedFeed},
        CheckCase{"entityExpansion",
                  {200, billionLaughs(), ""},
                  std::nullopt,
                  UpdateCheckFailure::malformedFeed},
        CheckCase{"tooLarge",
                  {200, feed(std::string(100 * 1024, ' ') + item("1.5")), ""},
                  std::nullopt,
                  UpdateCheckFailure::tooLarge},
        CheckCase{"notFound", {404, "", ""}, std::nullopt, UpdateCheckFailure::network},
        CheckCase{
            "serverError", {500, feed(item("1.5")), ""}, std::nullopt, UpdateCheckFailure::network},
        CheckCase{"redirectToPlainHTTPByName",
                  {302, "", "http://localhost:1/feed.xml"},
                  std::nullopt,
                  UpdateCheckFailure::insecureAddress}),
    [](const auto& info) { return info.param.name; });

class FeedCheckerTest : public ::testing::Test {
protected:
    QCoreApplication& application = test::qtApplication();
    test::FeedServer server;
};

TEST_F(FeedCheckerTest, aFeedThatNeverAnswersIsAFailedCheck) {
    // /slow gets no answer, so with a 200 ms transfer timeout the check ends as timedOut.
    UpdateFeedChecker checker(server.address("/slow"), std::string(kCurrentVersion),
                              UpdateFeedChecker::Limits{.transferTimeout = 200ms});
    const auto result = checkOnce(checker);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), UpdateCheckFailure::timedOut);
}

TEST_F(FeedCheckerTest, aRedirectWithinTheLoopbackServerIsFollowed) {
    // The redirect stays on the same loopback server, so it is followed under the default limits.
    server.serve("/moved", {301, "", server.address("/feed.xml")});
    server.serve("/feed.xml", {200, feed(item("1.5.1")), ""});
    UpdateFeedChecker checker(server.address("/moved"), std::string(kCurrentVersion));
    const auto result = checkOnce(checker);
    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ((*result)->version, "1.5.1");
}

TEST_F(FeedCheckerTest, aRedirectToAnotherSchemeIsAFailedCheck) {
    // A redirect to a file: address must fail the check; the kind of failure is not pinned here.
    server.serve("/moved", {302, "", "file:///etc/passwd"});
    UpdateFeedChecker checker(server.address("/moved"), std::string(kCurrentVersion));
    EXPECT_FALSE(checkOnce(checker).has_value());
}

TEST_F(FeedCheckerTest, aPlainHTTPFeedElsewhereIsRefusedWithoutAnyRequest) {
    // Plain http to a non-loopback host is refused by the address check before any request, which
    // is why no server is needed.
    UpdateFeedChecker checker("http://updates.example.org/appcast.xml",
                              std::string(kCurrentVersion));
    const auto result = checkOnce(checker);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), UpdateCheckFailure::insecureAddress);
}

TEST_F(FeedCheckerTest, aCheckerGoneBeforeTheAnswerCallsNobody) {
    bool called = false;
    {
        UpdateFeedChecker checker(server.address("/slow"), std::string(kCurrentVersion));
        checker.check([&](const UpdateFeedChecker::Result&) { called = true; });
        // The checker is destroyed after the server has seen its request but before any answer.
        ASSERT_TRUE(test::runQtLoopUntil([&] { return server.requests == 1; }));
    }
    // Lets any delivery still queued run; the callback of the destroyed checker must not fire.
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

TEST(UpdateFeedParseTest, keepsOnlyLinksAtAllowedAddresses) {
    // An item whose link fails the address check keeps its version, and only the link is dropped;
    // https links and the release notes link are kept.
    const auto items = UpdateFeedChecker::parseFeed(feed(
        item("2.0", "2.0", "javascript:alert(1)") + item("2.1", "2.1", "https://ok.example/")));
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[0].downloadLink, std::nullopt);
    EXPECT_EQ((*items)[1].downloadLink, "https://ok.example/");
    EXPECT_EQ((*items)[1].releaseNotesLink, "https://example.org/notes");
}

TEST(UpdateFeedParseTest, readsTheVersionsOfAnEnclosure) {
    // With no version elements in the item, the enclosure's attributes supply the version and,
    // spaces included, the display version.
    const auto items = UpdateFeedChecker::parseFeed(
        feed(R"(<item><enclosure url="https://example.org/t.tar" sparkle:version="3.1" )"
             R"(sparkle:shortVersionString="3.1 beta"/></item>)"));
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ((*items)[0].version, "3.1");
    EXPECT_EQ((*items)[0].displayVersion, "3.1 beta");
}

} // namespace
} // namespace tarnel
