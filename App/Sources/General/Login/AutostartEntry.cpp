/*
 * Writes, reads and removes the desktop autostart entry. entryText builds the file from the
 * executable path and the name, registerItem writes it atomically, status reads at most 64 KiB
 * back and counts Hidden=true in the [Desktop Entry] group as off, and unregisterItem deletes the
 * file. The Exec value is escaped in two layers: first the quoting of the Exec argument, then the
 * key file's string escapes with percent signs doubled.
 */
#include "General/Login/AutostartEntry.h"

#include "Files/FileWriting.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace tarnel {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kGroupHeader = "[Desktop Entry]";
constexpr std::string_view kHiddenKey = "Hidden";
// Readable by the desktop's session manager, as every autostart entry.
constexpr mode_t kEntryMode = 0644;
// Only this much of the file is read; a Hidden line beyond it goes unseen.
constexpr std::size_t kMaxEntryBytes = 64 * 1024;

// Characters that make an Exec argument need quoting (the desktop entry format's reserved set).
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
// Inside double quotes these take a backslash.
constexpr std::string_view kEscapedInQuotes = "\"`$\\";

// An all-blank line becomes empty.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

AutostartEntry::AutostartEntry(fs::path file, fs::path executable, std::string appName)
    : file_(std::move(file)), executable_(std::move(executable)), appName_(std::move(appName)) {}

fs::path AutostartEntry::fileIn(const fs::path& configHome, std::string_view bundleID) {
    return configHome / "autostart" / (std::string(bundleID) + ".desktop");
}

std::optional<std::string> AutostartEntry::execValue(const std::string& executable) {
    std::string argument;
    bool needsQuotes = false;
    for (const char character : executable) {
        // Control characters, line breaks among them, are refused before quoting, so no entry is
        // written with them.
        if (static_cast<unsigned char>(character) < 0x20 || character == 0x7F) {
            return std::nullopt;
        }
        // Any reserved character quotes the whole path.
        needsQuotes = needsQuotes || kReserved.find(character) != std::string_view::npos;
    }
    for (const char character : executable) {
        if (needsQuotes && kEscapedInQuotes.find(character) != std::string_view::npos) {
            argument.push_back('\\');
        }
        argument.push_back(character);
    }
    if (needsQuotes) {
        // Example: a$b is quoted as "a\$b", and the next layer turns that into "a\\$b".
        argument = "\"" + argument + "\"";
    }
    // Then the string escapes of the key file and the field codes of Exec.
    std::string value;
    for (const char character : argument) {
        if (character == '\\') {
            value += "\\\\";
        } else if (character == '%') {
            value += "%%";
        } else {
            value.push_back(character);
        }
    }
    return value;
}

std::optional<std::string> AutostartEntry::entryText() const {
    const auto exec = execValue(executable_.string());
    // A line break in Name would start a new key, so such a name is refused.
    if (!exec || appName_.find_first_of("\r\n") != std::string::npos) {
        return std::nullopt;
    }
    return std::string(kGroupHeader) + "\nType=Application\nName=" + appName_ + "\nExec=" + *exec +
           "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
}

bool AutostartEntry::isHidden(std::string_view text) {
    bool inEntryGroup = false;
    std::size_t at = 0;
    // <= also reads a last line with no newline; empty text is read as one empty line.
    while (at <= text.size()) {
        const auto end = std::min(text.find('\n', at), text.size());
        const auto line = trimmed(text.substr(at, end - at));
        at = end + 1;
        if (line.starts_with('[')) {
            // Each group header decides whether the keys that follow belong to the entry group.
            inEntryGroup = line == kGroupHeader;
            continue;
        }
        const auto equals = line.find('=');
        if (!inEntryGroup || equals == std::string_view::npos ||
            trimmed(line.substr(0, equals)) != kHiddenKey) {
            continue;
        }
        // The first Hidden key in the entry group decides, and only the exact value true counts.
        return trimmed(line.substr(equals + 1)) == "true";
    }
    return false;
}

LoginItemRegistration::Status AutostartEntry::status() const {
    std::error_code error;
    // A missing file, or one that cannot be inspected, counts as not registered.
    if (!fs::is_regular_file(file_, error)) {
        return Status::notRegistered;
    }
    std::ifstream input(file_, std::ios::binary);
    if (!input) {
        return Status::notRegistered;
    }
    std::string text(kMaxEntryBytes, '\0');
    input.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(input.gcount()));
    return isHidden(text) ? Status::notRegistered : Status::enabled;
}

std::expected<void, LoginItemRegistration::Failure> AutostartEntry::registerItem() {
    const auto text = entryText();
    if (!text) {
        return std::unexpected(Failure::unrepresentableCommand);
    }
    if (!writeFileAtomically(file_, *text,
                             {.mode = kEntryMode, .folderMode = kOwnerOnlyFolderMode})) {
        return std::unexpected(Failure::writeFailed);
    }
    return {};
}

std::expected<void, LoginItemRegistration::Failure> AutostartEntry::unregisterItem() {
    std::error_code error;
    // Removing a file that does not exist sets no error, so unregistering an absent entry
    // succeeds.
    fs::remove(file_, error);
    if (error) {
        return std::unexpected(Failure::removeFailed);
    }
    return {};
}

} // namespace tarnel
