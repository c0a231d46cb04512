/*
 * Opens a reference file for writing in one of three modes and writes it as one change. Begin
 * resolves links, refuses unsuitable names and targets, then takes the hold. For Append the hold
 * is an AppendSession; for replacing an existing file it is a WriteLock; a file that does not
 * exist yet gets no hold. Write then either appends through the session, after ending the old text
 * with an empty line, or rewrites the whole file through RewriteFile under the lock. Companions go
 * only on success, and the session and lock are let go in every case, so Begin must come before
 * Write.
 */
#include "refstore/ReferenceTarget.h"

#include "refstore/Companions.h"
#include "storage/FileRewrite.h"
#include "text/Catalogue.h"
#include "text/FileNames.h"

#include <algorithm>

namespace cvx {

Outcome ReferenceTarget::Begin(const std::string& name, DestinationMode mode, Progress* progress) {
    name_ = name;
    path_ = fs_.ResolveLinks(name);
    mode_ = mode;
    // Both the name as given and its resolved target are checked, so a link with an acceptable
    // name cannot lead to a file with a companion's extension.
    for (const std::string& n : {name, path_}) {
        if (Outcome r = CheckReferenceFileName(n); !r) {
            return r;
        }
    }
    const FileInfo target = fs_.Stat(path_);
    if (target.exists && !target.isRegular) {
        return Outcome::Error(
            Msg(msg::Citavox::CannotWriteFile, DisplayPath(name)) + "\r" +
            Message(target.isDirectory ? msg::Citavox::IsFolder : msg::Citavox::NotRegularFile));
    }
    if (target.exists && mode == DestinationMode::New) {
        return Outcome::Error(Msg(msg::Citavox::DestinationExists, DisplayPath(name)));
    }
    // A write-protected reference file is not replaced behind its protection.
    if (target.exists && !target.writable) {
        return Outcome::Error(Msg(msg::FileOpen::FileReadOnly, DisplayPath(name)));
    }
    if (mode == DestinationMode::Append) {
        // When appending, the hold comes from the session (Held reads session_.Lock()), so lock_
        // stays untouched.
        return session_.Open(path_, name, progress);
    }
    if (!target.exists) {
        mode_ = DestinationMode::New; // nothing to replace: the name must still be free at the end
        return Outcome::Ok();
    }
    return lock_.Acquire(fs_, path_, name, progress);
}

WriteLock* ReferenceTarget::Held() {
    // The hold lives in the session when appending and in lock_ otherwise; a Replace of a missing
    // file was turned into New by Begin and holds nothing, giving null.
    WriteLock& held = mode_ == DestinationMode::Append ? session_.Lock() : lock_;
    return held.Held() ? &held : nullptr;
}

Outcome ReferenceTarget::Write(const std::function<Outcome(const Sink& sink)>& produce) {
    Outcome r =
        mode_ == DestinationMode::Append
            ? Append(produce)
            : RewriteFile(
                  fs_, path_,
                  [&](WritableFile& out) {
                      return produce([&out](std::string_view bytes) { return out.Append(bytes); });
                  },
                  Held(), mode_ == DestinationMode::New ? Placement::New : Placement::Replace);
    // Companions describe the old text, so they are removed only once the new text is in place.
    if (r) {
        RemoveCompanions(fs_, path_);
    }
    // An append that did not get through goes back; the hold ends either way.
    session_.Abandon();
    lock_.Release();
    // An aborted outcome is passed through unchanged; any other failure is rewrapped so that its
    // message names the file.
    if (!r && !r.aborted()) {
        return Outcome::Error(
            FailureMessage(r, Msg(msg::Citavox::CannotWriteFile, DisplayPath(name_)),
                           Msg(msg::Citavox::CannotWriteFile, DisplayPath(name_))));
    }
    return r;
}

Outcome ReferenceTarget::Append(const std::function<Outcome(const Sink& sink)>& produce) {
    std::string separator;
    Outcome r = EndOfOldText(separator);
    if (r && !separator.empty()) {
        r = session_.Append(separator);
    }
    if (r) {
        r = produce([this](std::string_view bytes) { return session_.Append(bytes); });
    }
    // Commit comes only after the separator and every produced block got through; on any earlier
    // failure the failure is returned uncommitted and Write's Abandon undoes it.
    return r ? session_.Commit() : r;
}

// What makes the text the file holds end with an empty line, so that the first block appended
// starts a block of its own.
Outcome ReferenceTarget::EndOfOldText(std::string& separator) {
    separator.clear();
    const std::uint64_t size = session_.OldLength();
    if (size == 0) {
        return Outcome::Ok();
    }
    Outcome r;
    std::unique_ptr<ReadableFile> old = fs_.OpenForRead(path_, r);
    if (!old) {
        return r;
    }
    // Four bytes are enough to see "\r\n\r\n". A file ending "abc\r\n" gives tail "bc\r\n", so the
    // separator is "\r\n"; one ending "abc" gets "\r\n\r\n"; one ending "\r\n\r\n" gets none.
    std::string tail(static_cast<std::size_t>(std::min<std::uint64_t>(size, 4)), '\0');
    std::size_t got = 0;
    if (r = old->ReadAt(size - tail.size(), tail.data(), tail.size(), got); !r) {
        return r;
    }
    // A short read shrinks the tail, so only bytes actually read are tested.
    tail.resize(got);
    if (!tail.ends_with("\r\n\r\n")) {
        separator = tail.ends_with("\r\n") ? "\r\n" : "\r\n\r\n";
    }
    return Outcome::Ok();
}

} // namespace cvx
