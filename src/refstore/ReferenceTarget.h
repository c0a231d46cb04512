#pragma once
// A reference file that a job writes (a sorted file, the references a comparison selected): held
// against every other writer from before the job reads anything until the new text is in place,
// made new, replaced (the old text kept as "bak") or appended to as one change, each only as the
// user asked, and rid of the companions that described its old text.

#include "refstore/DestinationMode.h"
#include "storage/AppendSession.h"
#include "storage/FileSystem.h"
#include "storage/WriteLock.h"
#include "text/Outcome.h"

#include <functional>
#include <string>
#include <string_view>

namespace cvx {

class Progress;

class ReferenceTarget {
public:
    // Takes one block of the new text at a time.
    using Sink = std::function<Outcome(std::string_view bytes)>;

    explicit ReferenceTarget(FileSystem& fs) : fs_(fs), session_(fs) {}
    ReferenceTarget(const ReferenceTarget&) = delete;
    ReferenceTarget& operator=(const ReferenceTarget&) = delete;

    // Refuses a name with a companion's extension, a folder, a pipe or a device, a
    // write-protected file and, in mode New, a file that exists; then holds the file `name`
    // stands for (resolved from links), waiting for another writer as WriteLock does. A file that
    // does not exist is held once it is made: appending makes it at once, a new text when it takes
    // the name (which another file may not have taken meanwhile).
    Outcome Begin(const std::string& name, DestinationMode mode, Progress* progress);
    // The hold on the file, for reading it under the hold (a sort in place); null when the file
    // did not exist.
    WriteLock* Held();
    // The file that is written: the name resolved from links, beside which its backups lie.
    const std::string& Path() const { return path_; }
    // Writes the new text with `produce`: the whole text, or (appending) what follows the text the
    // file holds, which is first ended by an empty line. Complete or not at all; a failure of the
    // writing names the file.
    Outcome Write(const std::function<Outcome(const Sink& sink)>& produce);

private:
    Outcome Append(const std::function<Outcome(const Sink& sink)>& produce);
    Outcome EndOfOldText(std::string& separator);

    FileSystem& fs_;
    AppendSession session_;
    WriteLock lock_; // while rewriting
    std::string name_;
    std::string path_;
    DestinationMode mode_ = DestinationMode::New;
};

} // namespace cvx
