#pragma once
// Safe whole-file rewrites. The new text is written beside the old one into a temporary file of
// its own ("<name>.<random>.$$$", created exclusively) and forced to the disk; then the old text
// becomes "bak" and the new one takes the file's name by a rename. At every instant the file's
// name holds either the complete old text or the complete new one, and no failure leaves the name
// without a file or a temporary file behind.

#include "storage/FileSystem.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cvx {

class WriteLock;

inline constexpr std::string_view kTemporaryExt = "$$$";
inline constexpr std::string_view kBackupExt = "bak";

// How a finished new text takes its name.
enum class Placement {
    Replace, // an old file of the name is kept as "bak" and replaced
    New, // the name must still be free: a file that took it meanwhile stays, and the write fails
};

// Writes the new content of `path` (a regular file; a symbolic link is followed to the file it
// stands for, which is written beside its own name) with `produce` and puts it in place as
// described above, with the permissions of the old file (a `path` that does not exist yet is
// simply created; one that is a folder, a pipe or a device is refused and never renamed over).
// When `produce` fails or aborts, `path` is left as it was. `lock`, when given,
// holds `path`: the new file is put under it before it takes the name, and temporaries that
// earlier writers left behind are removed.
Outcome RewriteFile(FileSystem& fs, const std::string& path,
                    const std::function<Outcome(WritableFile& out)>& produce,
                    WriteLock* lock = nullptr, Placement placement = Placement::Replace);

// Puts a finished temporary file (forced to the disk) in the place of `path` as RewriteFile does:
// the old text is kept as "bak", the temporary takes the name (with Placement::New only while no
// file has the name). `lock`, when given, holds `path` and is extended to the temporary first. The
// temporary is removed when this fails.
Outcome CommitTemporary(FileSystem& fs, const std::string& path, const std::string& temporary,
                        WriteLock* lock, Placement placement = Placement::Replace);

// Removes the temporaries of `path` ("<path>.<random>.$$$") except `own`: those that writers which
// died left behind. Only a writer that holds `path` may, as no other writer of it is at work then.
void RemoveLeftTemporaries(FileSystem& fs, const std::string& path, const std::string& own);

// Writes a new file with `produce` (created exclusively: never over a file or a link of the name),
// forces it to the disk and closes it. On failure the file may be left partial: the caller removes
// it.
Outcome WriteWholeFile(FileSystem& fs, const std::string& path,
                       const std::function<Outcome(WritableFile& out)>& produce);

// Who chose an output's name.
enum class NameChosenBy {
    // The program, beside another file (a companion): a link found under the name is replaced
    // and nothing is written through it; a pipe, a device or a folder of the name is refused.
    Program,
    // The user (a list, an export, a completed manuscript): a link stands for the file it names,
    // a pipe or a character device is written into.
    User,
};

// Writes an output file (a list, an export, a companion) with `produce`: completely under its name
// or not at all. It is written beside its name into a temporary of its own, checked to hold every
// byte `produce` appended, and then takes the name, replacing a file of that name (no backup is
// kept). When `produce` fails or aborts, nothing is left behind and an old file of the name stays.
// A name the user chose may stand for another file through a symbolic link (which is written, and
// the link stays), or for a pipe or a character device (a terminal, /dev/null), which is written
// into; a folder or another kind of file is refused. A failure names the file and its cause. A
// file that can always be made again (a map) need not wait for the disk: `durable` false.
Outcome WriteOutputFile(FileSystem& fs, const std::string& path,
                        const std::function<Outcome(WritableFile& out)>& produce,
                        NameChosenBy name = NameChosenBy::Program, bool durable = true);

// Copies `length` bytes from `offset` of the source to the output.
Outcome CopyRange(ReadableFile& source, std::uint64_t offset, std::uint64_t length,
                  WritableFile& out);

// Replaces `oldLength` bytes at `position` by `newBytes`, through RewriteFile.
Outcome ReplaceFileRegion(FileSystem& fs, const std::string& path, std::uint64_t position,
                          std::string_view newBytes, std::uint64_t oldLength,
                          WriteLock* lock = nullptr);

// Refuses an output whose name stands for one of the files a job reads (by any name or link),
// before anything is written; empty names are passed over.
Outcome CheckOutputIsNoInput(FileSystem& fs, const std::string& output,
                             const std::vector<std::string>& inputs);

// Writes a small file (a companion, an output) whole through WriteOutputFile.
Outcome WriteFileAtomically(FileSystem& fs, const std::string& path, std::string_view content,
                            NameChosenBy name = NameChosenBy::Program, bool durable = true);

} // namespace cvx
