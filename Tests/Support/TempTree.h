// A temporary folder standing in for a tree of the kernel's files (sysfs, DRM connectors): each
// file written as the kernel writes it, one line, and removed again as a device goes away.
#pragma once

#include "TemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace tarnel::test {

class TempTree {
public:
    const std::filesystem::path& root() const { return folder_.path(); }

    void write(const std::filesystem::path& relative, const std::string& text) const {
        std::filesystem::create_directories((root() / relative).parent_path());
        std::ofstream(root() / relative) << text << "\n";
    }
    void remove(const std::filesystem::path& relative) const {
        std::filesystem::remove_all(root() / relative);
    }

private:
    TemporaryFolder folder_;
};

} // namespace tarnel::test
