// Checks made on an agent's settings text before it is parsed: whether its bytes are UTF-8 at all,
// and whether it is blank the way the agents' own tools treat a blank file.
#pragma once

#include <string_view>

namespace tarnel::hooks {

// Well-formed UTF-8: no stray continuation bytes, overlong forms, encoded surrogates or code
// points above U+10FFFF.
bool isValidUTF8(std::string_view bytes);

// Nothing but Unicode white space and line breaks (ASCII tab to carriage return, space, U+0085,
// U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000), or empty. Bytes
// that are not UTF-8 are never blank.
bool isBlank(std::string_view text);

} // namespace tarnel::hooks
