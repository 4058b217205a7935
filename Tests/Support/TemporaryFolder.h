// A folder of the test's own, made fresh under /tmp and removed with everything in it at the end.
// The base stays short: socket paths are limited to 108 bytes and some tests pad up to that.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tarnel::test {

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = "/tmp/tarnel-test-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort(); // nothing a test could do without its folder
        }
        path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

} // namespace tarnel::test
