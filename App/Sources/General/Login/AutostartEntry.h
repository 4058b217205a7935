// The login registration as the freedesktop autostart entry
// $XDG_CONFIG_HOME/autostart/<app bundle id>.desktop, whose Exec is the running application's
// absolute path. Only our own file is written or removed; "Hidden=true" in it, as a desktop's
// startup settings write it, means off.
#pragma once

#include "General/Login/LoginItem.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

class AutostartEntry final : public LoginItemRegistration {
public:
    // `executable` is the absolute path written in Exec; `appName` the entry's Name.
    AutostartEntry(std::filesystem::path file, std::filesystem::path executable,
                   std::string appName);

    // <configHome>/autostart/<bundleID>.desktop
    static std::filesystem::path fileIn(const std::filesystem::path& configHome,
                                        std::string_view bundleID);

    Status status() const override;
    std::expected<void, Failure> registerItem() override;
    std::expected<void, Failure> unregisterItem() override;

    // The Exec value that runs `executable` with no argument, quoted and escaped as desktop
    // entries require; absent for a path no entry can carry (a line break, a control character).
    static std::optional<std::string> execValue(const std::string& executable);
    // The whole entry as we write it.
    std::optional<std::string> entryText() const;
    // Whether the entry's [Desktop Entry] group says Hidden=true.
    static bool isHidden(std::string_view text);

private:
    std::filesystem::path file_;
    std::filesystem::path executable_;
    std::string appName_;
};

} // namespace tarnel
