#pragma once
// What a job that writes references into a reference file does with a file of that name: an
// existing reference file is replaced or appended to only when the user asked for it.

namespace cvx {

enum class DestinationMode {
    New,     // the reference file must not exist yet
    Append,  // add to the end of the reference file (made when it does not exist)
    Replace, // replace the reference file; its old text is kept as "bak"
};

} // namespace cvx
