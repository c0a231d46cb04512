#pragma once
// How long one reference block of a reference file may be. A file's map gives each block's length
// in 16 bits, so a longer block is one that other programs cannot read and that no writer of ours
// makes (the importer and the editor keep within it).

#include <cstddef>

namespace cvx {

inline constexpr std::size_t kMaxReferenceLength = 65535;

} // namespace cvx
