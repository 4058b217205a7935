// Standard base64 (RFC 4648, with padding), for the data values of the defaults file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

std::string base64Encoded(std::string_view bytes);
// Strict: only the standard alphabet, padded to a multiple of four, no white space; absent
// otherwise.
std::optional<std::string> base64Decoded(std::string_view text);

} // namespace tarnel
