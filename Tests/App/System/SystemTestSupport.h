// Helpers for the system adapters' tests: a temporary folder standing in for sysfs, and the
// inhibitors a logind mock lists.
#pragma once

#include "PrivateBus.h"

#include <QDBusArgument>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tarnel::testing {

class TempTree {
public:
    TempTree() {
        char pattern[] = "/tmp/tarnel-tree-XXXXXX";
        root_ = ::mkdtemp(pattern);
    }
    ~TempTree() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::filesystem::path& root() const { return root_; }

    void write(const std::filesystem::path& relative, const std::string& text) const {
        std::filesystem::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative) << text << "\n";
    }
    void remove(const std::filesystem::path& relative) const {
        std::filesystem::remove_all(root_ / relative);
    }

private:
    std::filesystem::path root_;
};

struct LogindInhibitor {
    QString what;
    QString who;
    QString why;
    QString mode;
};

// What the logind mock lists, or nothing when it cannot be asked.
inline std::vector<LogindInhibitor> logindInhibitors(DBusMock& logind) {
    std::vector<LogindInhibitor> found;
    auto list = logind.call("org.freedesktop.login1.Manager", "ListInhibitors", {});
    if (!list) {
        return found;
    }
    const auto argument = list->value(0).value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        LogindInhibitor entry;
        uint uid = 0;
        uint pid = 0;
        argument.beginStructure();
        argument >> entry.what >> entry.who >> entry.why >> entry.mode >> uid >> pid;
        argument.endStructure();
        found.push_back(entry);
    }
    argument.endArray();
    return found;
}

} // namespace tarnel::testing
