#pragma once
// The temporary files of one word-index build, beside the reference file and named with a part of
// the build's own ("refs..~~W.<part>"), so that two builds never share one. While it lives, the
// build holds a lock file of that part ("refs..~~L.<part>"): temporaries whose lock file nobody
// holds belong to builds that died (killed, or the machine went down), and the next build removes
// them. A build's own temporaries go when it ends, whatever its outcome.

#include "storage/FileSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace cvx {

class IndexTemporaries {
public:
    IndexTemporaries(FileSystem& fs, std::string referenceFile);
    ~IndexTemporaries();
    IndexTemporaries(const IndexTemporaries&) = delete;
    IndexTemporaries& operator=(const IndexTemporaries&) = delete;

    // Holds the build's lock file (made under a name of its own and given its name only once it
    // is held, so no other build ever finds it unheld) and removes what dead builds left.
    Outcome Begin();
    // A new name for the extension text `ext` (".~~W" gives "refs..~~W" and the build's part).
    std::string Name(const std::string& ext);
    // A file renamed into place is no longer a temporary.
    void Placed(const std::string& name);

private:
    void RemoveDeadBuilds();

    FileSystem& fs_;
    std::string referenceFile_;
    std::string part_;
    std::vector<std::string> names_;
    std::string lockFile_;
    std::unique_ptr<FileLock> hold_;
};

} // namespace cvx
