/*
 * Brings up a private system bus for the helper's tests. PrivateSystemBus writes a permissive
 * dbus-daemon configuration and starts the daemon. It waits until the daemon answers, then starts
 * dbusmock's logind and polkitd on it and waits for both names. BusCaller opens a new client
 * connection for each call and closes it again. Through that connection it makes single calls,
 * reads logind inhibitors and dbusmock's call records, and changes the mock objects.
 */
#include "HelperTestSupport.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

namespace tarnel::test {

namespace {

// Upper bound for each wait until the daemon or a mock owns its bus name.
constexpr std::chrono::seconds kServiceStartTimeout{20};

// Owns one client connection. bus stays null when creating or starting the connection fails, and
// each caller checks for that.
struct Bus {
    sd_bus* bus = nullptr;
    explicit Bus(const std::string& address) {
        if (sd_bus_new(&bus) < 0) {
            bus = nullptr;
            return;
        }
        sd_bus_set_address(bus, address.c_str());
        // Marked as a bus client so that sd_bus_start performs the Hello handshake with the
        // daemon.
        sd_bus_set_bus_client(bus, 1);
        if (sd_bus_start(bus) < 0) {
            sd_bus_flush_close_unref(bus);
            bus = nullptr;
        }
    }
    ~Bus() {
        if (bus != nullptr) {
            sd_bus_flush_close_unref(bus);
        }
    }
};

struct Reply {
    sd_bus_message* message = nullptr;
    ~Reply() { sd_bus_message_unref(message); }
};

} // namespace

bool BusCaller::callVoid(const char* service, const char* path, const char* interface,
                         const char* member, const char* signature, const char* argument) {
    Bus bus{address_};
    if (bus.bus == nullptr) {
        return false;
    }
    Reply reply;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // The argument is passed only when a signature is given. Otherwise the call carries no body.
    int r = signature != nullptr ? sd_bus_call_method(bus.bus, service, path, interface, member,
                                                      &error, &reply.message, signature, argument)
                                 : sd_bus_call_method(bus.bus, service, path, interface, member,
                                                      &error, &reply.message, nullptr);
    // The error details are dropped; only success or failure is returned.
    sd_bus_error_free(&error);
    return r >= 0;
}

std::vector<std::string> BusCaller::inhibitors() {
    std::vector<std::string> result;
    Bus bus{address_};
    Reply reply;
    if (bus.bus == nullptr ||
        sd_bus_call_method(bus.bus, kLogindService, kLogindPath, kLogindManager, "ListInhibitors",
                           nullptr, &reply.message, nullptr) < 0 ||
        sd_bus_message_enter_container(reply.message, 'a', "(ssssuu)") < 0) {
        // A single marker entry, so a comparison against an expected list fails visibly instead of
        // matching an empty list.
        result.push_back("<no answer>");
        return result;
    }
    const char *what, *who, *why, *mode;
    std::uint32_t uid, pid;
    while (sd_bus_message_read(reply.message, "(ssssuu)", &what, &who, &why, &mode, &uid, &pid) >
           0) {
        // Each inhibitor is reduced to "what/mode". The who, why, uid and pid fields are read only
        // to move past them.
        result.push_back(std::string{what} + "/" + mode);
    }
    return result;
}

std::vector<std::string> BusCaller::recordedCalls(const char* service, const char* path) {
    std::vector<std::string> result;
    Bus bus{address_};
    Reply reply;
    if (bus.bus == nullptr ||
        sd_bus_call_method(bus.bus, service, path, "org.freedesktop.DBus.Mock", "GetCalls", nullptr,
                           &reply.message, nullptr) < 0 ||
        sd_bus_message_enter_container(reply.message, 'a', "(tsav)") < 0) {
        return result;
    }
    // Each record is a (time, method, arguments) struct. Only the method name is kept, and the
    // arguments are skipped so the next struct can be entered.
    while (sd_bus_message_enter_container(reply.message, 'r', "tsav") > 0) {
        std::uint64_t time = 0;
        const char* member = nullptr;
        sd_bus_message_read(reply.message, "ts", &time, &member);
        result.emplace_back(member);
        sd_bus_message_skip(reply.message, "av");
        sd_bus_message_exit_container(reply.message);
    }
    return result;
}

bool BusCaller::hasOwner(const char* name) {
    Bus bus{address_};
    Reply reply;
    int owned = 0;
    // True only when the connection opens, the daemon answers NameHasOwner and the reply's boolean
    // is set.
    return bus.bus != nullptr &&
           sd_bus_call_method(bus.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus", "NameHasOwner", nullptr, &reply.message, "s",
                              name) >= 0 &&
           sd_bus_message_read(reply.message, "b", &owned) >= 0 && owned != 0;
}

bool BusCaller::addMockMethod(const char* service, const char* path, const char* interface,
                              const char* name, const char* inSignature, const char* code) {
    Bus bus{address_};
    Reply reply;
    // The output signature is the empty string, so the added method returns nothing.
    return bus.bus != nullptr &&
           sd_bus_call_method(bus.bus, service, path, "org.freedesktop.DBus.Mock", "AddMethod",
                              nullptr, &reply.message, "sssss", interface, name, inSignature, "",
                              code) >= 0;
}

// Replaces the set of actions the polkitd mock allows with exactly the given list.
void BusCaller::allowPolkitActions(const std::vector<std::string>& actions) {
    Bus bus{address_};
    sd_bus_message* call = nullptr;
    sd_bus_message_new_method_call(bus.bus, &call, "org.freedesktop.PolicyKit1",
                                   "/org/freedesktop/PolicyKit1/Authority",
                                   "org.freedesktop.DBus.Mock", "SetAllowed");
    sd_bus_message_open_container(call, 'a', "s");
    for (const auto& action : actions) {
        sd_bus_message_append(call, "s", action.c_str());
    }
    sd_bus_message_close_container(call);
    Reply reply;
    sd_bus_call(bus.bus, call, 0, nullptr, &reply.message);
    sd_bus_message_unref(call);
}

// The configuration declares a system bus that listens on the folder's socket with EXTERNAL
// authentication, under a default policy that allows sending to, owning and eavesdropping on any
// name.
PrivateSystemBus::PrivateSystemBus(const TemporaryFolder& folder) {
    const std::string socket = folder.file("system_bus_socket");
    address_ = "unix:path=" + socket;
    const std::string config = folder.file("bus.conf");
    std::ofstream{config} << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                             "Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>system</type><listen>"
                          << address_
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                             "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    const std::string log = folder.file("bus.log");
    // Each child is given the same bus.log path.
    daemon_.emplace(std::vector<std::string>{"/usr/bin/dbus-daemon", "--config-file=" + config,
                                             "--nofork", "--nopidfile"},
                    ChildProcess::Options{{}, log, false, -1});
    BusCaller bus = caller();
    // The mocks reach the bus through DBUS_SYSTEM_BUS_ADDRESS, so the daemon must answer before
    // they are started.
    eventually([&] { return bus.hasOwner("org.freedesktop.DBus"); }, kServiceStartTimeout);
    const std::vector<std::string> environment{"DBUS_SYSTEM_BUS_ADDRESS=" + address_};
    logind_.emplace(std::vector<std::string>{TARNEL_PYTHON_WITH_DBUSMOCK, "-m", "dbusmock",
                                             "--system", "--template", "logind"},
                    ChildProcess::Options{environment, log, false, -1});
    polkit_.emplace(std::vector<std::string>{TARNEL_PYTHON_WITH_DBUSMOCK, "-m", "dbusmock",
                                             "--system", "--template", "polkitd"},
                    ChildProcess::Options{environment, log, false, -1});
    // The constructor returns only once both mocks own their names, so tests can call them
    // straight away.
    eventually([&] { return bus.hasOwner(kLogindService); }, kServiceStartTimeout);
    eventually([&] { return bus.hasOwner("org.freedesktop.PolicyKit1"); }, kServiceStartTimeout);
}

} // namespace tarnel::test
