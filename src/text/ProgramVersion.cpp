/*
 * Returns the version text that the build defines as CITAVOX_VERSION.
 */
#include "text/ProgramVersion.h"

namespace cvx {

std::string_view ProgramVersion() {
    return CITAVOX_VERSION;
}

} // namespace cvx
