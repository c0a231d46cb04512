#pragma once
// The version of the programs and of the import library, as the build names it.

#include <string_view>

namespace cvx {

std::string_view ProgramVersion();

} // namespace cvx
