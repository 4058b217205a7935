#include "Model/Defaults/JSONDefaultsFile.h"

#include "Files/PosixFile.h"
#include "Model/Defaults/Base64.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnel {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDataMember = "data";
constexpr mode_t kFolderMode = 0700;
constexpr std::size_t kReadChunk = 64 * 1024;

std::string systemReason(int error) {
    return std::strerror(error);
}

// The file's bytes; absent when there is no file; the reason when it cannot be read whole.
std::expected<std::optional<std::string>, std::string> readBytes(const fs::path& file) {
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return std::nullopt;
        }
        return std::unexpected(systemReason(errno));
    }
    std::string bytes;
    char buffer[kReadChunk];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return std::unexpected(systemReason(errno));
        }
        if (count == 0) {
            return bytes;
        }
        // Read no further than one byte past the limit: a huge file is not held in memory.
        bytes.append(buffer, static_cast<std::size_t>(count));
        if (bytes.size() > JSONDefaultsFile::kMaxFileBytes) {
            return std::unexpected("fichier de plus de " +
                                   std::to_string(JSONDefaultsFile::kMaxFileBytes) + " octets");
        }
    }
}

bool createFolder(const fs::path& folder) {
    if (folder.empty()) {
        return true;
    }
    std::error_code error;
    if (fs::is_directory(folder, error)) {
        return true;
    }
    if (!createFolder(folder.parent_path())) {
        return false;
    }
    return ::mkdir(folder.c_str(), kFolderMode) == 0 || errno == EEXIST;
}

} // namespace

JSONDefaultsFile::JSONDefaultsFile(fs::path file, Logger& logger)
    : file_(std::move(file)), logger_(logger) {}

fs::path JSONDefaultsFile::fileIn(const fs::path& configHome, std::string_view appName) {
    return configHome / appName / kFileName;
}

OrderedJSON JSONDefaultsFile::toJSON(const DefaultsValue& value) {
    struct Visitor {
        OrderedJSON operator()(const DefaultsData& data) const {
            return OrderedJSON::object(
                {{std::string(kDataMember), OrderedJSON::string(base64Encoded(data.bytes))}});
        }
        OrderedJSON operator()(const std::string& text) const { return OrderedJSON::string(text); }
        OrderedJSON operator()(bool on) const { return OrderedJSON::boolean(on); }
        OrderedJSON operator()(double number) const { return OrderedJSON::number(number); }
    };
    return std::visit(Visitor{}, value);
}

std::optional<DefaultsValue> JSONDefaultsFile::fromJSON(const OrderedJSON& json) {
    switch (json.kind()) {
    case OrderedJSON::Kind::string:
        return DefaultsValue{*json.stringValue()};
    case OrderedJSON::Kind::boolean:
        return DefaultsValue{*json.boolValue()};
    case OrderedJSON::Kind::number:
        if (const auto number = json.doubleValue()) {
            return DefaultsValue{*number};
        }
        return std::nullopt;
    case OrderedJSON::Kind::object: {
        const auto* members = json.objectMembers();
        if (members->size() != 1 || members->front().key != kDataMember) {
            return std::nullopt;
        }
        const auto text = members->front().value.stringValue();
        auto bytes = text ? base64Decoded(*text) : std::nullopt;
        if (!bytes) {
            return std::nullopt;
        }
        return DefaultsValue{DefaultsData{std::move(*bytes)}};
    }
    case OrderedJSON::Kind::array:
    case OrderedJSON::Kind::null:
        return std::nullopt;
    }
    return std::nullopt;
}

std::expected<OrderedJSON, std::string> JSONDefaultsFile::readDocument() const {
    auto bytes = readBytes(file_);
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    if (!*bytes) {
        return OrderedJSON::object();
    }
    auto parsed = OrderedJSON::parse(**bytes);
    if (!parsed) {
        return std::unexpected("JSON illisible à l'octet " + std::to_string(parsed.error().offset));
    }
    if (parsed->kind() != OrderedJSON::Kind::object) {
        return std::unexpected(std::string("le document n'est pas un objet JSON"));
    }
    return std::move(*parsed);
}

OrderedJSON JSONDefaultsFile::document() const {
    auto document = readDocument();
    if (document) {
        return std::move(*document);
    }
    if (!reportedDamage_) {
        reportedDamage_ = true;
        logger_.log(LogLevel::error, kLogCategory,
                    "Préférences illisibles (" + file_.string() +
                        "), valeurs par défaut utilisées : " + document.error());
    }
    return OrderedJSON::object();
}

std::optional<DefaultsValue> JSONDefaultsFile::value(std::string_view key) const {
    const auto stored = document();
    const auto* member = stored.find(key);
    if (member == nullptr) {
        return std::nullopt;
    }
    auto value = fromJSON(*member);
    if (!value && reportedKeys_.emplace(key).second) {
        logger_.log(LogLevel::error, kLogCategory,
                    "Préférence « " + std::string(key) +
                        " » d'un type inconnu, valeur par défaut utilisée");
    }
    return value;
}

void JSONDefaultsFile::setValue(std::string_view key, DefaultsValue value) {
    // Read again rather than cached: another writer of the same file (the shortcut's entry) keeps
    // its keys. A damaged file is replaced here, by the user's own change.
    auto current = readDocument();
    const auto base = current ? std::move(*current) : OrderedJSON::object();
    const auto text = base.setting(key, toJSON(value)).formatted() + "\n";
    if (auto written = writeDocument(text); !written) {
        logger_.log(LogLevel::error, kLogCategory,
                    "Écriture des préférences impossible (" + file_.string() +
                        ") : " + written.error());
        return;
    }
    reportedDamage_ = false;
}

std::expected<void, std::string> JSONDefaultsFile::writeDocument(const std::string& text) const {
    const auto folder = file_.parent_path();
    if (!createFolder(folder)) {
        return std::unexpected(systemReason(errno));
    }
    std::string temporary = (folder / ("." + file_.filename().string() + ".XXXXXX")).string();
    // mkostemp creates the file with mode 0600, which it keeps through the rename.
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        return std::unexpected(systemReason(errno));
    }
    if (!writeAll(fd.get(), text) || ::fsync(fd.get()) != 0 || !fd.close() ||
        ::rename(temporary.c_str(), file_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return std::unexpected(systemReason(error));
    }
    syncFolder(folder);
    return {};
}

} // namespace tarnel
