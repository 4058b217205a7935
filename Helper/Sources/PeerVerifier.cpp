/*
 * Decides whether the process on the other end of a connection may use the helper, from /proc and
 * polkit. verify takes the pid and uid from SO_PEERCRED and reads the process's start time and
 * effective uid; verifyProcess then checks the executable's path and ownership and asks polkit. A
 * final read of the start time refuses a pid that now names another process. Most failures to read
 * /proc come back as processGone.
 */
#include "PeerVerifier.h"

#include "SystemBus.h"

#include <charconv>
#include <climits>
#include <fstream>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

namespace tarnel {

namespace {

constexpr const char* kPolkitService = "org.freedesktop.PolicyKit1";
constexpr const char* kPolkitPath = "/org/freedesktop/PolicyKit1/Authority";
constexpr const char* kPolkitAuthority = "org.freedesktop.PolicyKit1.Authority";
// Counted from the first field after the command name, which is field 3.
constexpr int kStartTimeFieldAfterName = 22 - 3;

std::string processFile(const std::string& procRoot, pid_t pid, const char* name) {
    return procRoot + "/" + std::to_string(pid) + "/" + name;
}

std::expected<std::string, PeerRefusal> executableOf(const std::string& procRoot, pid_t pid) {
    char target[PATH_MAX];
    const std::string link = processFile(procRoot, pid, "exe");
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    // readlink adds no terminating null and truncates silently, so a result that fills the buffer
    // is refused; an error or empty link, as when the process has exited, reads as processGone.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) {
        return std::unexpected(PeerRefusal::processGone);
    }
    return std::string(target, static_cast<std::size_t>(length));
}

bool isTrustedEntry(const std::string& path, uid_t owner, bool isParentFolder) {
    struct stat info {};
    // lstat does not follow links, so a symbolic link anywhere on the path is refused rather than
    // resolved.
    if (::lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) {
        return false;
    }
    // Root can replace anything anyway, so what root owns is as trusted as the owner.
    if (info.st_uid != owner && info.st_uid != 0) {
        return false;
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) == 0) {
        return true;
    }
    // A shared folder with the sticky bit (/tmp) lets others add entries but never rename or
    // remove ours; the entry below it has already been checked to be ours.
    return isParentFolder && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0;
}

} // namespace

bool isTrustedPath(const std::string& path, uid_t owner) {
    // Only absolute paths to a regular file pass; a link or a folder at the end fails here.
    if (path.empty() || path.front() != '/') {
        return false;
    }
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    // Walks from the file up: /opt/app/bin/x checks itself, then /opt/app/bin, /opt/app and /opt,
    // after which rfind finds the slash at 0 and the string becomes empty; only the file itself is
    // checked as a non-folder.
    for (std::string entry = path; !entry.empty(); entry.resize(entry.rfind('/'))) {
        if (!isTrustedEntry(entry, owner, entry != path)) {
            return false;
        }
    }
    // The loop never reaches an entry of "/" itself, so the root folder is checked here.
    return isTrustedEntry("/", owner, true);
}

std::expected<std::uint64_t, PeerRefusal> processStartTime(const std::string& procRoot, pid_t pid) {
    std::ifstream file{processFile(procRoot, pid, "stat")};
    std::string line;
    if (!std::getline(file, line)) {
        return std::unexpected(PeerRefusal::processGone);
    }
    // The command name may hold blanks and parentheses; the fields start after its last ')'.
    const auto nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) {
        return std::unexpected(PeerRefusal::processGone);
    }
    // The first field after ')' is field 3, the state; reading 20 fields, index 0 to 19, leaves
    // field 22 in field.
    std::istringstream fields{line.substr(nameEnd + 1)};
    std::string field;
    for (int index = 0; index <= kStartTimeFieldAfterName; ++index) {
        if (!(fields >> field)) {
            return std::unexpected(PeerRefusal::processGone);
        }
    }
    std::uint64_t startTime = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), startTime);
    // The whole token must be digits: a sign, a trailing character or an overflow gives
    // processGone.
    if (error != std::errc{} || end != field.data() + field.size()) {
        return std::unexpected(PeerRefusal::processGone);
    }
    return startTime;
}

std::expected<uid_t, PeerRefusal> processEffectiveUid(const std::string& procRoot, pid_t pid) {
    std::ifstream file{processFile(procRoot, pid, "status")};
    constexpr std::string_view kUidLine = "Uid:";
    // The line is Uid: followed by real, effective, saved and file-system ids; only the first two
    // are read, and a line that fails to parse ends the search as processGone.
    for (std::string line; std::getline(file, line);) {
        if (!line.starts_with(kUidLine)) {
            continue;
        }
        std::istringstream ids{line.substr(kUidLine.size())};
        std::uint64_t real = 0;
        std::uint64_t effective = 0;
        if (!(ids >> real >> effective)) {
            break;
        }
        return static_cast<uid_t>(effective);
    }
    return std::unexpected(PeerRefusal::processGone);
}

std::string describe(PeerRefusal refusal) {
    switch (refusal) {
    case PeerRefusal::noCredentials:
        return "pas d'identité de pair";
    case PeerRefusal::processGone:
        return "processus disparu";
    case PeerRefusal::wrongExecutable:
        return "exécutable inattendu";
    case PeerRefusal::untrustedExecutable:
        return "exécutable ou dossier modifiable par d'autres que son propriétaire";
    case PeerRefusal::notAuthorized:
        return "refusé par polkit";
    case PeerRefusal::processChanged:
        return "processus remplacé pendant la vérification";
    }
    return "raison inconnue";
}

std::expected<void, PeerRefusal> PeerVerifier::verify(int connectionFd) const {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    // SO_PEERCRED gives the pid and uid as of connect; a pid of 0 or less names no process to
    // check.
    if (::getsockopt(connectionFd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        credentials.pid <= 0) {
        return std::unexpected(PeerRefusal::noCredentials);
    }
    PeerProcess peer{credentials.pid, credentials.uid, 0};
    const auto startTime = processStartTime(policy_.procRoot, peer.pid);
    if (!startTime) {
        return std::unexpected(startTime.error());
    }
    peer.startTime = *startTime;
    // The pid may have passed to another process between the connect and the reads above; one of
    // another user would be checked (by polkit too, through its session) in the caller's name.
    const auto owner = processEffectiveUid(policy_.procRoot, peer.pid);
    if (!owner) {
        return std::unexpected(owner.error());
    }
    if (*owner != peer.uid) {
        return std::unexpected(PeerRefusal::processChanged);
    }
    // verifyProcess makes the polkit bus call only after the local executable and file checks
    // pass.
    if (auto verified = verifyProcess(peer); !verified) {
        return verified;
    }
    // The checks above read the process by pid; had it been replaced meanwhile, they read another.
    if (processStartTime(policy_.procRoot, peer.pid) != startTime) {
        return std::unexpected(PeerRefusal::processChanged);
    }
    return {};
}

std::expected<void, PeerRefusal> PeerVerifier::verifyProcess(const PeerProcess& peer) const {
    const auto executable = executableOf(policy_.procRoot, peer.pid);
    if (!executable) {
        return std::unexpected(executable.error());
    }
    // An exact string match with the kernel's path, which is already resolved; an executable
    // deleted since launch reads with " (deleted)" appended and fails.
    if (*executable != policy_.expectedExecutable) {
        return std::unexpected(PeerRefusal::wrongExecutable);
    }
    if (!isTrustedPath(*executable, policy_.trustedOwner)) {
        return std::unexpected(PeerRefusal::untrustedExecutable);
    }
    if (!authority_.isAuthorized(peer, policy_.polkitAction)) {
        return std::unexpected(PeerRefusal::notAuthorized);
    }
    return {};
}

bool PolkitAuthority::isAuthorized(const PeerProcess& peer, const std::string& action) {
    auto bus = openSystemBus(busAddress_);
    if (!bus) {
        return false;
    }
    sd_bus_message* raw = nullptr;
    int r = sd_bus_message_new_method_call(bus->get(), &raw, kPolkitService, kPolkitPath,
                                           kPolkitAuthority, "CheckAuthorization");
    BusMessagePointer call{raw};
    if (r >= 0) {
        // The subject is a unix-process struct of pid, start time and uid, so polkit judges the
        // very process checked above; then the action id, an empty details map, flags 0 allowing
        // no interaction, and an empty cancellation id.
        r = sd_bus_message_append(raw, "(sa{sv})sa{ss}us", "unix-process", 3, "pid", "u",
                                  static_cast<std::uint32_t>(peer.pid), "start-time", "t",
                                  peer.startTime, "uid", "i", static_cast<std::int32_t>(peer.uid),
                                  action.c_str(), 0, 0u, "");
    }
    if (r < 0) {
        return false;
    }
    auto reply = callBus(bus->get(), raw);
    if (!reply) {
        return false;
    }
    int authorized = 0;
    int challenge = 0;
    // The reply struct holds authorized, challenge and details; only the first flag decides, so an
    // answer that would need authentication counts as no.
    if (sd_bus_message_enter_container(reply->get(), 'r', "bba{ss}") < 0 ||
        sd_bus_message_read(reply->get(), "bb", &authorized, &challenge) < 0) {
        return false;
    }
    return authorized != 0;
}

} // namespace tarnel
