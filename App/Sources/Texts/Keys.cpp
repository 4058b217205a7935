/*
 * Names a key by its code alone: 65 gives "Key 65".
 */
#include "Texts/Keys.h"

namespace tarnel::texts {

std::string unnamedKey(int keyCode) {
    return "Key " + std::to_string(keyCode);
}

} // namespace tarnel::texts
