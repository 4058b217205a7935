/*
 * Turns each helper error kind into one French line, filling in the errno text, the tool's exit
 * status and output, or the bus error's name and message.
 */
#include "HelperError.h"

#include <cstring>

namespace tarnel {

std::string describe(const HelperError& error) {
    switch (error.kind) {
    case HelperErrorKind::toolFailed:
        // Every tool keeps the power tool's wording, which the application already knows.
        return "pmset a échoué (" + std::to_string(error.status) + ") : " + error.detail;
    case HelperErrorKind::toolNotStarted:
        return error.subject + " : " + std::strerror(error.status);
    case HelperErrorKind::toolTimedOut:
        return error.subject + " : n'a pas fini à temps et a été arrêté";
    case HelperErrorKind::busFailed:
        return error.subject + " : " + error.detail;
    case HelperErrorKind::fileFailed:
        return error.subject + " : " + std::strerror(error.status);
    }
    // Reached only for a kind value outside the enumeration, since every listed kind returns
    // inside the switch.
    return "erreur inconnue";
}

} // namespace tarnel
