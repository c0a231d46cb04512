#pragma once
// Character devices of a test's own, made in its temporary folder, for tests of outputs named as
// devices. The system's devices are never handed to code under test as an output: run as root, a
// writer that wrongly renamed a file over its output would replace them.

#include "support/TempDir.h"

#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace cvx::test {

// The kinds of device a test writes to (their numbers on Linux).
enum class DeviceKind : unsigned {
    Null = 3, // takes everything written to it
    Full = 7, // refuses every write as a full disk does
};

// Makes the device `name` in `dir`; empty where no device file can be made (a test run without the
// right to make one), and the test leaves that part out.
inline std::string OwnDevice(const TempDir& dir, DeviceKind kind, const std::string& name) {
    const std::string path = dir.File(name);
    return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, static_cast<unsigned>(kind))) == 0
               ? path
               : std::string();
}

} // namespace cvx::test
