/*
 * Fetches the feed with Qt networking and reads it with a streaming XML reader. check builds a
 * request with the timeout and redirect limits, then keeps per-request state in a shared Request.
 * The reply's redirected, readyRead and finished handlers all hold that state, and finished turns
 * it into a Result for `done`. The alive_ flag, shared weakly with each finished handler, lets the
 * checker's destruction silence replies still in flight. parseFeed and newestUpdate turn the
 * collected body into the answer.
 */
#include "General/Updates/UpdateFeedChecker.h"

#include <QByteArray>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>

namespace tarnel {

namespace {

// Only the first start element must carry this name; any names below it are accepted.
constexpr std::string_view kRootElement = "rss";

QUrl urlOf(std::string_view address) {
    // In strict mode invalid input leaves the URL invalid, so isAllowedURL refuses it.
    return QUrl(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())),
                QUrl::StrictMode);
}

bool isAllowedURL(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    if (url.scheme() == QLatin1String("https")) {
        return true;
    }
    QHostAddress host;
    return url.scheme() == QLatin1String("http") && host.setAddress(url.host()) &&
           host.isLoopback();
}

std::optional<std::string> allowedLink(const QString& text) {
    const auto trimmed = text.trimmed();
    // The trimmed text is what gets checked and kept.
    const auto bytes = trimmed.toStdString();
    return UpdateFeedChecker::isAllowedAddress(bytes) ? std::optional(bytes) : std::nullopt;
}

// The children of one <item> that we read; everything else is skipped whole.
void readItemChild(QXmlStreamReader& reader, UpdateFeedItem& item) {
    const auto name = reader.name();
    if (name == QLatin1String("enclosure")) {
        for (const auto& attribute : reader.attributes()) {
            // Fills a version only while it is empty, so the first enclosure wins over later ones.
            // A <version> element is assigned unconditionally below and therefore wins in either
            // order; the same holds for the display version.
            if (attribute.name() == QLatin1String("version") && item.version.empty()) {
                item.version = attribute.value().toString().trimmed().toStdString();
            } else if (attribute.name() == QLatin1String("shortVersionString") &&
                       item.displayVersion.empty()) {
                item.displayVersion = attribute.value().toString().trimmed().toStdString();
            }
        }
        // Moves past the enclosure's end so the loop in readItem continues with the next sibling.
        reader.skipCurrentElement();
        return;
    }
    // Reads the child's text and skips any nested elements, which also consumes unknown children
    // whole.
    const auto text = reader.readElementText(QXmlStreamReader::SkipChildElements);
    if (name == QLatin1String("version")) {
        item.version = text.trimmed().toStdString();
    } else if (name == QLatin1String("shortVersionString")) {
        item.displayVersion = text.trimmed().toStdString();
    } else if (name == QLatin1String("releaseNotesLink")) {
        // A link that is not allowed becomes absent, replacing any earlier one.
        item.releaseNotesLink = allowedLink(text);
    } else if (name == QLatin1String("link")) {
        item.downloadLink = allowedLink(text);
    }
}

UpdateFeedItem readItem(QXmlStreamReader& reader) {
    UpdateFeedItem item;
    // Returns false at </item>, so the loop reads exactly this item's children.
    while (reader.readNextStartElement()) {
        readItemChild(reader, item);
    }
    if (item.displayVersion.empty()) {
        item.displayVersion = item.version;
    }
    return item;
}

} // namespace

// Returns the French text logged for each failure; the last return covers a value outside the
// enumerators.
std::string_view description(UpdateCheckFailure failure) {
    switch (failure) {
    case UpdateCheckFailure::insecureAddress:
        return "adresse du flux refusée (HTTPS requis)";
    case UpdateCheckFailure::network:
        return "échec réseau";
    case UpdateCheckFailure::timedOut:
        return "délai dépassé";
    case UpdateCheckFailure::tooLarge:
        return "flux trop volumineux";
    case UpdateCheckFailure::malformedFeed:
        return "flux mal formé";
    }
    return "échec";
}

bool UpdateFeedChecker::isAllowedAddress(std::string_view address) {
    return isAllowedURL(urlOf(address));
}

std::expected<std::vector<UpdateFeedItem>, UpdateCheckFailure>
UpdateFeedChecker::parseFeed(std::string_view xml) {
    QXmlStreamReader reader(
        QByteArray::fromRawData(xml.data(), static_cast<qsizetype>(xml.size())));
    std::vector<UpdateFeedItem> items;
    bool sawRoot = false;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        // Entities declared by the feed could expand without bound; a feed has no need of them.
        if (token == QXmlStreamReader::DTD) {
            return std::unexpected(UpdateCheckFailure::malformedFeed);
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        // .data() is passed as a C string, which works because kRootElement views a whole string
        // literal ending in a null.
        if (!sawRoot && reader.name() != QLatin1String(kRootElement.data())) {
            return std::unexpected(UpdateCheckFailure::malformedFeed);
        }
        sawRoot = true;
        // Items at any depth are read, and readItem consumes each item's subtree so its children
        // are not scanned again.
        if (reader.name() == QLatin1String("item")) {
            items.push_back(readItem(reader));
        }
    }
    // hasError covers a body that is not well-formed XML, including one cut short. An empty body
    // or one without elements leaves sawRoot false.
    if (reader.hasError() || !sawRoot) {
        return std::unexpected(UpdateCheckFailure::malformedFeed);
    }
    return items;
}

// Shared by every handler of one reply, and it lives as long as they do.
struct UpdateFeedChecker::Request {
    QNetworkReply* reply;
    std::size_t maxBytes;
    std::function<void(Result)> done;
    QByteArray body;
    std::optional<UpdateCheckFailure> failure;

    // Keeps the first reason. The abort makes the reply finish with OperationCanceledError, but
    // finished tests the stored failure first, so tooLarge or insecureAddress is reported rather
    // than timedOut.
    void fail(UpdateCheckFailure reason) {
        if (!failure) {
            failure = reason;
        }
        reply->abort();
    }
    void collect() {
        // Runs on each readyRead and once more at the end. The size is tested after appending, so
        // with the default 1,048,576-byte limit the body may pass the limit by one read before the
        // abort.
        body += reply->readAll();
        if (static_cast<std::size_t>(body.size()) > maxBytes) {
            fail(UpdateCheckFailure::tooLarge);
        }
    }
};

UpdateFeedChecker::UpdateFeedChecker(std::string feed, std::string currentVersion, Limits limits)
    : feed_(std::move(feed)), currentVersion_(std::move(currentVersion)), limits_(limits),
      network_(std::make_unique<QNetworkAccessManager>()) {}

UpdateFeedChecker::~UpdateFeedChecker() {
    // Replies aborted by the manager's deletion finish without reaching their callers.
    *alive_ = false;
}

void UpdateFeedChecker::check(std::function<void(Result)> done) {
    const auto url = urlOf(feed_);
    if (!isAllowedURL(url)) {
        // Answered on a later turn, like every other result.
        QTimer::singleShot(0, network_.get(), [done = std::move(done)] {
            done(std::unexpected(UpdateCheckFailure::insecureAddress));
        });
        return;
    }
    QNetworkRequest request(url);
    // Qt aborts the reply when no data moves for this long, which ends in OperationCanceledError
    // and maps to timedOut below.
    request.setTransferTimeout(static_cast<int>(limits_.transferTimeout.count()));
    // With this policy each redirect waits for redirectAllowed. The handler below emits it only
    // for allowed targets, so an HTTPS feed cannot be redirected to plain HTTP or to a remote HTTP
    // host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(limits_.maxRedirects);
    auto* reply = network_->get(request);
    auto state = std::make_shared<Request>(
        Request{reply, limits_.maxFeedBytes, std::move(done), {}, std::nullopt});
    // The reply is the connection context, so these handlers go away with it.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [state](const QUrl& target) {
        if (isAllowedURL(target)) {
            emit state->reply->redirectAllowed();
        } else {
            state->fail(UpdateCheckFailure::insecureAddress);
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [state] { state->collect(); });
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [state, alive = std::weak_ptr<bool>(alive_), version = currentVersion_] {
                         // The reply is released whether or not the checker still exists. `state`
                         // still reaches it below, because deletion waits for a later loop turn.
                         state->reply->deleteLater();
                         const auto owner = alive.lock();
                         if (!owner || !*owner) {
                             return;
                         }
                         // An immediately invoked lambda computes the Result handed to `done`.
                         state->done([&]() -> Result {
                             if (state->failure) {
                                 return std::unexpected(*state->failure);
                             }
                             // Reached only with no stored failure, that is, when the reply was
                             // aborted by the transfer timeout.
                             if (state->reply->error() == QNetworkReply::OperationCanceledError) {
                                 return std::unexpected(UpdateCheckFailure::timedOut);
                             }
                             if (state->reply->error() != QNetworkReply::NoError) {
                                 return std::unexpected(UpdateCheckFailure::network);
                             }
                             // Collects bytes that arrived after the last readyRead; this can
                             // still fail as tooLarge.
                             state->collect();
                             if (state->failure) {
                                 return std::unexpected(*state->failure);
                             }
                             const auto items = parseFeed(
                                 std::string_view(state->body.constData(),
                                                  static_cast<std::size_t>(state->body.size())));
                             if (!items) {
                                 return std::unexpected(items.error());
                             }
                             // A success holding no item means no newer update. A malformed
                             // running version also ends here as no update rather than as a
                             // failure.
                             return newestUpdate(*items, version);
                         }());
                     });
}

} // namespace tarnel
