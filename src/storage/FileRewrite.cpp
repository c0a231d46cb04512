#include "storage/FileRewrite.h"

#include "storage/WriteLock.h"
#include "text/Catalogue.h"
#include "text/FileNames.h"

#include <vector>

namespace cvx {

namespace {

// Finishes a written file: forced to the disk and closed; the first failure counts.
Outcome SyncAndClose(WritableFile& out, Outcome r) {
    if (r) {
        r = out.Sync();
    }
    if (Outcome closed = out.Close(); r && !closed) {
        r = closed;
    }
    return r;
}

// Keeps the current text of `path` as its backup. A hard link costs nothing; where the file
// system has none the text is copied. The old backup goes first, and `path` is never touched.
Outcome KeepBackup(FileSystem& fs, const std::string& path) {
    const std::string backup = ChangeExt(path, kBackupExt);
    if (Outcome r = fs.Remove(backup); !r) {
        return r;
    }
    if (fs.HardLink(path, backup)) {
        return Outcome::Ok();
    }
    Outcome r;
    std::unique_ptr<ReadableFile> source = fs.OpenForRead(path, r);
    if (!source) {
        return r;
    }
    std::string copy;
    std::unique_ptr<WritableFile> out =
        fs.CreateTemporary(path, kBackupExt, source->Info().permissions, copy, r);
    if (!out) {
        return r;
    }
    r = SyncAndClose(*out, CopyRange(*source, 0, source->Info().size, *out));
    if (r) {
        r = fs.Rename(copy, backup);
    }
    if (!r) {
        (void)fs.Remove(copy);
    }
    return r;
}

// Gives a finished temporary the name `path` only while no file has it: a hard link cannot take a
// name that exists. Where the file system has no hard links, a rename takes it, which only a file
// made in the same instant can lose to.
Outcome PlaceNew(FileSystem& fs, const std::string& path, const std::string& temporary) {
    if (fs.HardLink(temporary, path)) {
        (void)fs.Remove(temporary);
        return Outcome::Ok();
    }
    if (fs.Stat(path).exists) {
        return Outcome::Error(Message(msg::Citavox::NameTaken));
    }
    return fs.Rename(temporary, path);
}

// A temporary could not be made beside `path`: what failed is making a file in its folder.
Outcome NoTemporary(const std::string& path, const Outcome& cause) {
    if (cause.message().empty()) {
        return cause;
    }
    const std::string dir = DirOf(path);
    return Outcome::Error(Msg(msg::Citavox::NoNewFileInFolder, DisplayPath(dir.empty() ? "." : dir),
                              cause.message()));
}

} // namespace

Outcome RewriteFile(FileSystem& fs, const std::string& named,
                    const std::function<Outcome(WritableFile& out)>& produce, WriteLock* lock,
                    Placement placement) {
    const std::string path = fs.ResolveLinks(named);
    const FileInfo old = fs.Stat(path);
    if (old.exists && !old.isRegular) {
        return Outcome::Error(
            Message(old.isDirectory ? msg::Citavox::IsFolder : msg::Citavox::NotRegularFile));
    }
    std::string temporary;
    Outcome r;
    std::unique_ptr<WritableFile> out =
        fs.CreateTemporary(path, kTemporaryExt, old.exists ? old.permissions : 0, temporary, r);
    if (!out) {
        return NoTemporary(path, r);
    }
    if (lock != nullptr) {
        RemoveLeftTemporaries(fs, path, temporary);
    }
    r = SyncAndClose(*out, produce(*out));
    out.reset();
    if (!r) {
        (void)fs.Remove(temporary);
        return r;
    }
    return CommitTemporary(fs, path, temporary, lock, placement);
}

Outcome CommitTemporary(FileSystem& fs, const std::string& path, const std::string& temporary,
                        WriteLock* lock, Placement placement) {
    Outcome r;
    if (lock != nullptr) {
        r = lock->Extend(fs, temporary);
    }
    if (r && placement == Placement::New) {
        r = PlaceNew(fs, path, temporary);
    } else {
        if (r && fs.Stat(path).exists) {
            r = KeepBackup(fs, path);
        }
        if (r) {
            r = fs.Rename(temporary, path);
        }
    }
    if (!r) {
        (void)fs.Remove(temporary);
        return r;
    }
    // The new text has its name now. Forcing the folder to the disk makes that survive a power
    // failure where the file system allows; some (network ones) refuse it, which is no failure.
    (void)fs.SyncDirectory(DirOf(path));
    return Outcome::Ok();
}

void RemoveLeftTemporaries(FileSystem& fs, const std::string& path, const std::string& own) {
    const std::string dir = DirOf(path);
    const std::string prefix = BaseName(path) + ".";
    const std::string suffix = "." + std::string(kTemporaryExt);
    for (const std::string& name : fs.ListDirectory(dir)) {
        if (name.size() == prefix.size() + kTemporaryRandomLength + suffix.size() &&
            name.starts_with(prefix) && name.ends_with(suffix)) {
            const std::string left = dir.empty() ? name : AddBackslash(dir) + name;
            if (left != own) {
                (void)fs.Remove(left);
            }
        }
    }
}

Outcome WriteWholeFile(FileSystem& fs, const std::string& path,
                       const std::function<Outcome(WritableFile& out)>& produce) {
    Outcome r;
    std::unique_ptr<WritableFile> out = fs.OpenForWrite(path, false, r);
    if (!out) {
        return r;
    }
    return SyncAndClose(*out, produce(*out));
}

Outcome CopyRange(ReadableFile& source, std::uint64_t offset, std::uint64_t length,
                  WritableFile& out) {
    constexpr std::size_t kChunk = 1 << 20;
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(length, kChunk)));
    while (length > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length, kChunk));
        std::size_t got = 0;
        if (Outcome r = source.ReadAt(offset, buffer.data(), want, got); !r) {
            return r;
        }
        if (got == 0) {
            return Outcome::Error(Message(msg::Citavox::FileEndedEarly));
        }
        if (Outcome r = out.Append(std::string_view(buffer.data(), got)); !r) {
            return r;
        }
        offset += got;
        length -= got;
    }
    return Outcome::Ok();
}

Outcome ReplaceFileRegion(FileSystem& fs, const std::string& path, std::uint64_t position,
                          std::string_view newBytes, std::uint64_t oldLength, WriteLock* lock) {
    Outcome r;
    std::unique_ptr<ReadableFile> source = fs.OpenForRead(path, r);
    if (!source) {
        return r;
    }
    const std::uint64_t size = source->Info().size;
    if (position > size || oldLength > size - position) {
        return Outcome::Error(Message(msg::Citavox::RegionOutsideFile));
    }
    return RewriteFile(
        fs, path,
        [&](WritableFile& out) {
            if (Outcome c = CopyRange(*source, 0, position, out); !c) {
                return c;
            }
            if (Outcome c = out.Append(newBytes); !c) {
                return c;
            }
            const std::uint64_t tail = position + oldLength;
            return CopyRange(*source, tail, size - tail, out);
        },
        lock);
}

namespace {

// Counts what passes to a file, so the file can be checked against it.
class CountingFile final : public WritableFile {
public:
    explicit CountingFile(WritableFile& out) : out_(out) {}
    Outcome Append(std::string_view data) override {
        Outcome r = out_.Append(data);
        if (r) {
            count_ += data.size();
        }
        return r;
    }
    Outcome Sync() override { return out_.Sync(); }
    Outcome Truncate(std::uint64_t size) override {
        Outcome r = out_.Truncate(size);
        if (r) {
            count_ = size;
        }
        return r;
    }
    Outcome Close() override { return out_.Close(); }
    std::uint64_t Count() const { return count_; }

private:
    WritableFile& out_;
    std::uint64_t count_ = 0;
};

} // namespace

Outcome WriteOutputFile(FileSystem& fs, const std::string& named,
                        const std::function<Outcome(WritableFile& out)>& produce, NameChosenBy name,
                        bool durable) {
    const auto failed = [&named](const Outcome& cause) {
        const std::string what = Msg(msg::Citavox::CannotWriteFile, DisplayPath(named));
        return cause.aborted() ? cause : Outcome::Error(FailureMessage(cause, what, what));
    };
    const FileInfo given = fs.Stat(named);
    const bool user = name == NameChosenBy::User;
    if (user && given.isStream) {
        // A pipe or a device has no name to give a new file: what the user means is to write
        // into it.
        Outcome r;
        std::unique_ptr<WritableFile> out = fs.OpenStream(named, r);
        if (!out) {
            return failed(r);
        }
        r = produce(*out);
        if (Outcome closed = out->Close(); r && !closed) {
            r = closed;
        }
        return r ? r : failed(r);
    }
    // A link the program finds under a name of its own is replaced, not written through; what
    // has the name itself is never renamed over unless it is a regular file.
    const std::string resolved = fs.ResolveLinks(named);
    const bool replacedLink = !user && resolved != named;
    if (!replacedLink && given.exists && !given.isRegular) {
        return failed(Outcome::Error(
            Message(given.isDirectory ? msg::Citavox::IsFolder : msg::Citavox::NotRegularFile)));
    }
    const std::string path = user ? resolved : named;
    std::string temporary;
    Outcome r;
    std::unique_ptr<WritableFile> out =
        fs.CreateTemporary(path, "tmp", given.exists ? given.permissions : 0, temporary, r);
    if (!out) {
        return failed(NoTemporary(path, r));
    }
    CountingFile counted(*out);
    r = produce(counted);
    if (durable) {
        r = SyncAndClose(*out, r);
    } else if (Outcome closed = out->Close(); r && !closed) {
        r = closed;
    }
    out.reset();
    if (r && fs.Stat(temporary).size != counted.Count()) {
        r = Outcome::Error(Message(msg::Citavox::OutputIncomplete));
    }
    if (r) {
        r = fs.Rename(temporary, path);
    }
    if (!r) {
        (void)fs.Remove(temporary);
        return failed(r);
    }
    return r;
}

Outcome CheckOutputIsNoInput(FileSystem& fs, const std::string& output,
                             const std::vector<std::string>& inputs) {
    for (const std::string& input : inputs) {
        if (!input.empty() && fs.SameFile(output, input)) {
            return Outcome::Error(
                Msg(msg::Citavox::OutputIsInput, DisplayPath(output), DisplayPath(input)));
        }
    }
    return Outcome::Ok();
}

Outcome WriteFileAtomically(FileSystem& fs, const std::string& path, std::string_view content,
                            NameChosenBy name, bool durable) {
    return WriteOutputFile(
        fs, path, [content](WritableFile& out) { return out.Append(content); }, name, durable);
}

} // namespace cvx
