// Fuzzes whole database files: opened from memory, looked up in every form, counted, walked
// ring by ring and written out again. Nothing may crash, and no walk may go on without end.

#include "journals/JournalEditing.h"
#include "journals/JournalMatching.h"

#include <cstring>
#include <string>

namespace {

// A file system of one read-only file held in memory.
class MemoryFile final : public cvx::FileSystem {
public:
    // Holds a view of the fuzzer's bytes, not a copy, so it must not outlive the input of the call
    // that made it.
    explicit MemoryFile(std::string_view bytes) : bytes_(bytes) {}

    // Only kPath exists, yet the size reported is the byte count whatever path is asked.
    cvx::FileInfo Stat(const std::string& path) override {
        cvx::FileInfo info;
        info.exists = path == kPath;
        info.size = bytes_.size();
        return info;
    }
    // The outcome is Ok even for an unknown path; only the null pointer tells the caller that
    // nothing opened.
    std::unique_ptr<cvx::ReadableFile> OpenForRead(const std::string& path,
                                                   cvx::Outcome& result) override {
        result = cvx::Outcome::Ok();
        return path == kPath ? std::make_unique<Reader>(bytes_) : nullptr;
    }
    // Every writing, renaming, linking and locking call fails with a read-only outcome, so any
    // path that tries to change the file runs through its error branch.
    std::unique_ptr<cvx::WritableFile> OpenForWrite(const std::string&, bool,
                                                    cvx::Outcome& result) override {
        result = cvx::Outcome::Error("read-only");
        return nullptr;
    }
    std::unique_ptr<cvx::WritableFile> OpenStream(const std::string&,
                                                  cvx::Outcome& result) override {
        result = Refused();
        return nullptr;
    }
    cvx::Outcome Rename(const std::string&, const std::string&) override { return Refused(); }
    cvx::Outcome Remove(const std::string&) override { return Refused(); }
    cvx::Outcome HardLink(const std::string&, const std::string&) override { return Refused(); }
    cvx::Outcome SyncDirectory(const std::string&) override { return Refused(); }
    std::vector<std::string> ListDirectory(const std::string&) override { return {}; }
    bool SameFile(const std::string& a, const std::string& b) override { return a == b; }
    std::unique_ptr<cvx::WritableFile> CreateTemporary(const std::string&, std::string_view,
                                                       std::uint32_t, std::string&,
                                                       cvx::Outcome& result) override {
        result = Refused();
        return nullptr;
    }
    std::string ResolveLinks(const std::string& path) override { return path; }
    std::unique_ptr<cvx::FileLock> TryLock(const std::string&, cvx::LockState& state,
                                           cvx::Outcome& result) override {
        state = cvx::LockState::Failed;
        result = Refused();
        return nullptr;
    }

    static constexpr const char* kPath = "journals.jdb";

private:
    class Reader final : public cvx::ReadableFile {
    public:
        explicit Reader(std::string_view bytes) : bytes_(bytes) {}
        // Clamps the read to the bytes left after offset; a read at or past the end succeeds with
        // zero bytes got, which is how a reader meets the end.
        cvx::Outcome ReadAt(std::uint64_t offset, char* dst, std::size_t n,
                            std::size_t& got) override {
            got = offset < bytes_.size() ? std::min<std::size_t>(n, bytes_.size() - offset) : 0;
            std::memcpy(dst, bytes_.data() + offset, got);
            return cvx::Outcome::Ok();
        }
        cvx::FileInfo Info() override {
            cvx::FileInfo info;
            info.exists = true;
            info.size = bytes_.size();
            return info;
        }

    private:
        std::string_view bytes_;
    };

    static cvx::Outcome Refused() { return cvx::Outcome::Error("read-only"); }
    std::string_view bytes_;
};

} // namespace

// Each input is one whole database file; an input that does not open is dropped, so only openable
// files reach the lookups, walks and writes below.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryFile files(std::string_view(reinterpret_cast<const char*>(data), size));
    cvx::JournalDatabase db(files);
    if (db.Open(MemoryFile::kPath) != cvx::JournalError::None) {
        return 0;
    }
    constexpr cvx::JournalForm kForms[] = {
        cvx::JournalForm::Alternate,    cvx::JournalForm::FullName,    cvx::JournalForm::Medlar,
        cvx::JournalForm::IndexMedicus, cvx::JournalForm::Issn,        cvx::JournalForm::AnyName,
        cvx::JournalForm::WithSuffix,   cvx::JournalForm::RecordNumber};
    // Each of the five names is looked up in each of the eight forms, 40 lookups per input, with
    // the error reset before each so one failure does not shape the next.
    for (const char* name : {"Nature", "J Biol Chem", "Chirurgie #2", "[0028-0836]", "A B C"}) {
        for (const cvx::JournalForm form : kForms) {
            db.ResetError();
            (void)cvx::LookUpJournal(db, name, form);
        }
    }
    // At most 64 records are walked, keeping a run short however many records a file claims.
    for (int r = 0; r < db.RecordCount() && r < 64; ++r) {
        db.ResetError();
        for (const cvx::JournalForm form : kForms) {
            (void)db.FormName(r, form);
        }
        cvx::JournalDefinition def;
        (void)cvx::ReadJournalDefinition(db, "Nature", def);
    }
    db.ResetError();
    (void)db.Statistics();
    db.ResetError();
    // The image is serialised before and after the edits, so the writer sees it as read and as
    // changed; its bytes stay in memory.
    cvx::JournalImage image;
    if (cvx::JournalImage::Load(db, image) == cvx::JournalError::None) {
        std::string bytes;
        (void)image.Serialise(bytes);
        // Editing in memory: the changes are never written.
        db.ResetError();
        (void)cvx::RemoveJournal(image, db, "Nature");
        cvx::JournalDefinition def;
        def.texts[1] = "Journal of Fuzzing";
        def.texts[2] = "J Fuzz = Fuzz J";
        def.texts[6] = "1234-567X";
        (void)cvx::StoreDefinition(image, def);
        (void)image.Serialise(bytes);
    }
    return 0;
}
