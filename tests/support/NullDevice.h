#pragma once
// A character device that takes what is written to it, for tests of outputs named as devices.
// Where the test runs as root, a writer that wrongly renamed a file over its output would replace
// the system's /dev/null: such a test gets a null device of its own instead.

#include "support/TempDir.h"

#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace cvx::test {

// The device to write to; empty where none can be had safely (root without the right to make
// device files), and the test leaves that part out.
inline std::string NullDevice(const TempDir& dir) {
    if (::geteuid() != 0) {
        return "/dev/null"; // an ordinary user cannot replace it
    }
    const std::string own = dir.File("null-device");
    return ::mknod(own.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0 ? own : std::string();
}

} // namespace cvx::test
