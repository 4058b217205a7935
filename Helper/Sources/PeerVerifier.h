// Decides at accept time whether a process on the helper's socket is the installed application,
// run by a user allowed to control the helper: the Linux stand-in for a code-signing check.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <sys/types.h>

namespace tarnel {

struct PeerPolicy {
    // The installed application; its file and every folder above it must belong to
    // `trustedOwner` and be writable by no one else, or anyone could swap in another program.
    std::string expectedExecutable;
    uid_t trustedOwner = 0;
    std::string polkitAction;
    // Where the kernel's process files are; tests never change it, but keep it in one place.
    std::string procRoot = "/proc";
};

enum class PeerRefusal {
    noCredentials,
    processGone,
    wrongExecutable,
    untrustedExecutable,
    notAuthorized,
    processChanged,
};

// One line for the log, naming the reason and nothing of the peer's own data.
std::string describe(PeerRefusal refusal);

struct PeerProcess {
    pid_t pid = 0;
    uid_t uid = 0;
    std::uint64_t startTime = 0;
};

// polkit's verdict on a process; any doubt answers false.
class PeerAuthority {
public:
    virtual ~PeerAuthority() = default;
    virtual bool isAuthorized(const PeerProcess& peer, const std::string& action) = 0;
};

class PolkitAuthority final : public PeerAuthority {
public:
    explicit PolkitAuthority(std::string busAddress) : busAddress_(std::move(busAddress)) {}
    bool isAuthorized(const PeerProcess& peer, const std::string& action) override;

private:
    std::string busAddress_;
};

class PeerVerifier {
public:
    PeerVerifier(PeerPolicy policy, PeerAuthority& authority)
        : policy_(std::move(policy)), authority_(authority) {}

    std::expected<void, PeerRefusal> verify(int connectionFd) const;

private:
    std::expected<void, PeerRefusal> verifyProcess(const PeerProcess& peer) const;

    PeerPolicy policy_;
    PeerAuthority& authority_;
};

// The effective uid on the "Uid:" line of /proc/<pid>/status: the one SO_PEERCRED reports for the
// process that connected, unless its pid has gone to another process since.
std::expected<uid_t, PeerRefusal> processEffectiveUid(const std::string& procRoot, pid_t pid);

// Field 22 of /proc/<pid>/stat: the process's start in clock ticks since boot, which tells a
// process from a later one that reuses its pid.
std::expected<std::uint64_t, PeerRefusal> processStartTime(const std::string& procRoot, pid_t pid);

// The file and each folder above it owned by `owner` or root, none writable by group or others, and
// none a symbolic link.
bool isTrustedPath(const std::string& path, uid_t owner);

} // namespace tarnel
