/*
 * Keeps user defaults in one JSON object on disk. Each read opens and parses the file again, with
 * a size cap, and classifies it as absent, sound, damaged or unreadable. Lookups treat anything
 * but sound as an empty object and log damage once. A write first checks that both key and value
 * can be stored exactly. It then re-reads the file, refuses if the file could not be read, and
 * keeps a damaged file under a hard link. Finally it writes the updated object atomically.
 */
#include "Model/Defaults/JSONDefaultsFile.h"

#include "Files/FileWriting.h"
#include "Files/PosixFile.h"
#include "Model/Defaults/Base64.h"

#include "JSON/OrderedJSONText.h"
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace tarnel {

namespace fs = std::filesystem;

namespace {

// The only member name of an object that encodes data; base64 text follows it.
constexpr std::string_view kDataMember = "data";
constexpr std::size_t kReadChunk = 64 * 1024;

std::string systemReason(int error) {
    return std::strerror(error);
}

// The file's first `limit` bytes, so that a huge file is not held in memory; absent when there is
// no file; the reason when the read itself fails.
std::expected<std::optional<std::string>, std::string> readBytes(const fs::path& file,
                                                                 std::size_t limit) {
    // A missing file or missing parent folder means no defaults yet, not an error.
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return std::nullopt;
        }
        return std::unexpected(systemReason(errno));
    }
    std::string bytes;
    // A 64 KiB buffer on the stack. Each read is bounded by what remains of the limit, so the
    // string never grows past the limit.
    char buffer[kReadChunk];
    while (bytes.size() < limit) {
        const ssize_t count =
            ::read(fd.get(), buffer, std::min(sizeof buffer, limit - bytes.size()));
        // A read interrupted by a signal is retried rather than reported.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return std::unexpected(systemReason(errno));
        }
        // End of file is reached before the limit.
        if (count == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
}

} // namespace

JSONDefaultsFile::JSONDefaultsFile(fs::path file, Logger& logger)
    : file_(std::move(file)), logger_(logger) {}

fs::path JSONDefaultsFile::fileIn(const fs::path& configHome, std::string_view appName) {
    return configHome / appName / kFileName;
}

std::optional<OrderedJSON> JSONDefaultsFile::toJSON(const DefaultsValue& value) {
    // The printer writes a number that is not finite as null and text that is not UTF-8 with
    // replacement characters, so that its output always parses; here that would be a silent change.
    struct Visitor {
        std::optional<OrderedJSON> operator()(const DefaultsData& data) const {
            return OrderedJSON::object(
                {{std::string(kDataMember), OrderedJSON::string(base64Encoded(data.bytes))}});
        }
        std::optional<OrderedJSON> operator()(const std::string& text) const {
            if (!json_text::isUTF8(text)) {
                return std::nullopt;
            }
            return OrderedJSON::string(text);
        }
        std::optional<OrderedJSON> operator()(bool on) const { return OrderedJSON::boolean(on); }
        std::optional<OrderedJSON> operator()(double number) const {
            if (!std::isfinite(number)) {
                return std::nullopt;
            }
            return OrderedJSON::number(number);
        }
    };
    // Dispatches on the variant's alternative, so each kind of value has its own check.
    return std::visit(Visitor{}, value);
}

std::optional<DefaultsValue> JSONDefaultsFile::fromJSON(const OrderedJSON& json) {
    switch (json.kind()) {
    case OrderedJSON::Kind::string:
        // The accessors are dereferenced without checks because the kind has just been matched.
        return DefaultsValue{*json.stringValue()};
    case OrderedJSON::Kind::boolean:
        return DefaultsValue{*json.boolValue()};
    case OrderedJSON::Kind::number:
        // A number that does not fit a double reads as absent rather than being changed.
        if (const auto number = json.doubleValue()) {
            return DefaultsValue{*number};
        }
        return std::nullopt;
    case OrderedJSON::Kind::object: {
        const auto* members = json.objectMembers();
        // Only an object with exactly one member, "data", counts as data. An extra member, or data
        // text that is not valid base64, makes the value absent.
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
    // Reached only if the kind holds a value that none of the cases name.
    return std::nullopt;
}

JSONDefaultsFile::Reading JSONDefaultsFile::read() const {
    using State = Reading::State;
    // Reads one byte past the cap so that a file of exactly kMaxFileBytes still parses, while a
    // larger one is detected.
    const auto bytes = readBytes(file_, kMaxFileBytes + 1);
    if (!bytes) {
        return {State::unreadable, OrderedJSON::object(), bytes.error()};
    }
    if (!*bytes) {
        return {State::absent};
    }
    if ((*bytes)->size() > kMaxFileBytes) {
        return {State::damaged, OrderedJSON::object(),
                "fichier de plus de " + std::to_string(kMaxFileBytes) + " octets"};
    }
    auto parsed = OrderedJSON::parse(**bytes);
    if (!parsed) {
        return {State::damaged, OrderedJSON::object(),
                "JSON illisible à l'octet " + std::to_string(parsed.error().offset)};
    }
    // A valid JSON array or scalar at the top is damage, since keys can only live in an object.
    if (parsed->kind() != OrderedJSON::Kind::object) {
        return {State::damaged, OrderedJSON::object(), "le document n'est pas un objet JSON"};
    }
    return {State::sound, std::move(*parsed)};
}

OrderedJSON JSONDefaultsFile::document() const {
    auto reading = read();
    // Nothing is cached: every lookup reads the file, so another writer's changes are seen at
    // once.
    if (reading.state == Reading::State::sound) {
        return std::move(reading.document);
    }
    // An unreadable or damaged file is logged once. After that it stays silent until a successful
    // write clears the flag.
    if (reading.state != Reading::State::absent && !reportedDamage_) {
        reportedDamage_ = true;
        logger_.log(LogLevel::error, kLogCategory,
                    "Préférences illisibles (" + file_.string() +
                        "), valeurs par défaut utilisées : " + reading.reason);
    }
    return OrderedJSON::object();
}

bool JSONDefaultsFile::isSound() const {
    const auto state = read().state;
    // A missing file counts as sound, since a first write can create it.
    return state == Reading::State::sound || state == Reading::State::absent;
}

fs::path JSONDefaultsFile::damagedCopy() const {
    // Appends to the full name, giving "defaults.json.damaged" rather than replacing the
    // extension.
    return fs::path(file_).concat(kDamagedSuffix);
}

std::optional<DefaultsValue> JSONDefaultsFile::value(std::string_view key) const {
    const auto stored = document();
    const auto* member = stored.find(key);
    if (member == nullptr) {
        return std::nullopt;
    }
    auto value = fromJSON(*member);
    // The log entry is written only the first time a given key is found unusable.
    if (!value && reportedKeys_.emplace(key).second) {
        logger_.log(LogLevel::error, kLogCategory,
                    "Préférence « " + std::string(key) +
                        " » d'un type inconnu, valeur par défaut utilisée");
    }
    return value;
}

std::expected<void, DefaultsWriteError> JSONDefaultsFile::setValue(std::string_view key,
                                                                   DefaultsValue value) {
    // Both checks run before any file access, so a refused value never touches the disk.
    const bool keyStorable = json_text::isUTF8(key);
    const auto json = toJSON(value);
    if (!keyStorable || !json) {
        const std::string what =
            keyStorable ? "la valeur de « " + std::string(key) + " »" : std::string("une clé");
        logger_.log(LogLevel::error, kLogCategory,
                    "Écriture des préférences refusée (" + file_.string() + ") : " + what +
                        " ne peut pas être enregistrée telle quelle (nombre non fini ou texte "
                        "qui n'est pas de l'UTF-8), le fichier reste tel quel");
        return std::unexpected(DefaultsWriteError::notStorable);
    }
    // Read again rather than cached: another writer of the same file (the shortcut's entry) keeps
    // its keys.
    auto current = read();
    if (current.state == Reading::State::unreadable) {
        // What the file holds is unknown, so nothing written now could keep it.
        logger_.log(LogLevel::error, kLogCategory,
                    "Écriture des préférences refusée (" + file_.string() +
                        ") : le fichier n'a pas pu être lu et reste tel quel : " + current.reason);
        return std::unexpected(DefaultsWriteError::notRead);
    }
    if (current.state == Reading::State::damaged) {
        // The damaged bytes are preserved before they are overwritten. If they cannot be
        // preserved, nothing is written.
        if (auto kept = keepDamaged(); !kept) {
            logger_.log(LogLevel::error, kLogCategory,
                        "Écriture des préférences refusée (" + file_.string() +
                            ") : le fichier abîmé n'a pas pu être conservé : " + kept.error());
            return std::unexpected(DefaultsWriteError::damagedNotKept);
        }
        logger_.log(LogLevel::notice, kLogCategory,
                    "Préférences abîmées conservées dans " + damagedCopy().string() +
                        " avant d'être remplacées");
    }
    // Sets the key in the freshly read object, keeping its other members. A trailing newline ends
    // the text.
    const auto text = current.document.setting(key, *json).formatted() + "\n";
    if (auto written = writeFileAtomically(file_, text, {.folderMode = kOwnerOnlyFolderMode});
        !written) {
        logger_.log(LogLevel::error, kLogCategory,
                    "Écriture des préférences impossible (" + file_.string() +
                        ") : " + systemReason(written.error().error));
        return std::unexpected(DefaultsWriteError::notWritten);
    }
    // Clears the flag so that damage that appears later is logged again.
    reportedDamage_ = false;
    return {};
}

std::expected<void, std::string> JSONDefaultsFile::keepDamaged() const {
    // A second name for the same bytes, whatever their size, moved over the older copy in one
    // step: the older copy goes only once the newer one is there.
    const auto kept = damagedCopy();
    auto linking = kept;
    // A hidden name made unique by process ID, for example ".defaults.json.damaged.1234", so
    // concurrent processes do not share the temporary link.
    linking.replace_filename("." + kept.filename().string() + "." + std::to_string(::getpid()));
    std::error_code error;
    // Clears a leftover link from an earlier failed attempt. Its error is overwritten by the next
    // call.
    fs::remove(linking, error);
    fs::create_hard_link(file_, linking, error);
    if (!error) {
        // The rename replaces any older copy in one step, so at every moment some copy exists.
        fs::rename(linking, kept, error);
    }
    if (error) {
        // The reason is taken before the cleanup call reuses error.
        const auto reason = error.message();
        fs::remove(linking, error);
        return std::unexpected(reason);
    }
    return {};
}

} // namespace tarnel
