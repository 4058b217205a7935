// The helper's composition root: real adapters, the engine, the runtime and the server.
#include "BootTimeClock.h"
#include "Brand.h"
#include "FileRecordStore.h"
#include "HelperConfiguration.h"
#include "LogindSleepInhibitor.h"
#include "SystemPower.h"

#include <systemd/sd-daemon.h>

namespace tarnel {

namespace {

constexpr const char* kSystemBusAddress = "unix:path=/run/dbus/system_bus_socket";
constexpr const char* kShutdownTool = "/sbin/shutdown";
constexpr const char* kStateFolderRoot = "/var/lib/";
constexpr const char* kStateFileName = "/closed-lid-state.json";

// The one listening socket of the helper's socket unit, or -1.
int activatedSocket() {
    // With its argument set, sd_listen_fds also clears the LISTEN_ variables so no child sees
    // them; anything but exactly one passed descriptor counts as no socket.
    if (sd_listen_fds(1) != 1) {
        return -1;
    }
    const int fd = SD_LISTEN_FDS_START;
    // The descriptor must be a listening Unix stream socket; a null path with length 0 accepts any
    // address.
    return sd_is_socket_unix(fd, SOCK_STREAM, 1, nullptr, 0) > 0 ? fd : -1;
}

} // namespace

HelperConfiguration installedConfiguration() {
    HelperConfiguration configuration;
    // An app name of Foo gives /var/lib/Foo/closed-lid-state.json, since the file name constant
    // starts with its own slash.
    configuration.statePath = kStateFolderRoot + std::string{Brand::appName()} + kStateFileName;
    configuration.busAddress = kSystemBusAddress;
    configuration.shutdownTool = kShutdownTool;
    configuration.logIdentifier = std::string{Brand::helperBundleID()};
    configuration.inhibitorWho = std::string{Brand::appName()};
    // Owner 0 means the executable and each folder above it must belong to root; procRoot keeps
    // its default.
    configuration.peerPolicy =
        PeerPolicy{std::string{Brand::appExecutable()}, 0, std::string{Brand::polkitAction()}};
    return configuration;
}

int runHelper(const HelperConfiguration& configuration) {
    JournalLogger logger{configuration.logIdentifier, configuration.logDestination};
    const int listenFd = activatedSocket();
    // Without a socket nothing else is built, so no state file, bus connection or inhibitor is
    // touched before exit status 1.
    if (listenFd < 0) {
        logger.log(LogLevel::error, kHelperLogCategory,
                   "Démarrage impossible : aucun socket reçu de systemd");
        return 1;
    }
    // Each object takes references to those built before it; they are destroyed in reverse, so the
    // server goes first and the inhibitor object, which releases any held lock, only after the
    // engine.
    BootTimeClock clock;
    FileRecordStore store{configuration.statePath};
    LogindSleepInhibitor setting{configuration.busAddress, configuration.inhibitorWho};
    ClosedLidHelperEngine engine{setting, store, clock, ClosedLidHelperEngine::currentDate,
                                 configuration.leaseTimeout};
    SystemPower power{configuration.busAddress, configuration.shutdownTool};
    HelperRuntime runtime{engine, power, logger, clock, configuration.idleLimit};
    PolkitAuthority authority{configuration.busAddress};
    PeerVerifier verifier{configuration.peerPolicy, authority};
    HelperServer server{runtime, verifier, logger, configuration.serverLimits};
    return server.serve(listenFd);
}

} // namespace tarnel
