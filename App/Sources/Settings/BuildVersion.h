// The version values this build was made with, as the About page shows them. Each comes from the
// build's configuration and may be left out, for example in a build made outside a release.
#pragma once

#include <optional>
#include <string_view>

namespace tarnel::build_version {

// The marketing version, such as "1.2".
std::optional<std::string_view> shortVersion();
// The build number, such as "34".
std::optional<std::string_view> buildVersion();

} // namespace tarnel::build_version
