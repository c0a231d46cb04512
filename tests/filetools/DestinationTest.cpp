// Where a sort and the results of a comparison go: an existing reference file is replaced (its old
// text kept as "bak") or appended to only when the user asked for it, a file the job reads is never
// its destination (but for a sort in place), a link is followed to the file it stands for, and a
// selection without references changes nothing. Whatever step such a write dies at, the
// destination holds its old text or the new one whole.

#include "filetools/FileComparer.h"
#include "filetools/FileSorter.h"
#include "refstore/DisplaySorter.h"
#include "refstore/ReferenceReader.h"
#include "storage/FileSystem.h"
#include "support/FaultFileSystem.h"
#include "support/FileBytes.h"
#include "support/ForwardingFileSystem.h"
#include "support/ReferenceText.h"
#include "support/TempDir.h"
#include "text/Catalogue.h"
#include "text/FileNames.h"
#include "text/Progress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace cvx {
namespace {

using test::JournalBlock;
using test::ReadBytes;
using test::TempDir;

const std::string kFilter =
    JournalBlock("F1", "Smith, J.", "Shared title.", "2001 (10) pp 5-9", "Nature") +
    JournalBlock("F2", "Adams, K.", "Filter only.", "1999 (3) pp 1-2", "Science");
const std::string kNew =
    JournalBlock("N1", "Smith, J.", "Shared title.", "2001 (10) pp 5-9", "Nature") +
    JournalBlock("N2", "Brown, L.", "New only.", "2005 (7) pp 11-19", "Cell");
const std::string kOther = JournalBlock("O1", "Other, O.", "The user's own.", "1980 (1) pp 1", "J");
// Nothing in common with the filter file.
const std::string kUnrelated =
    JournalBlock("U1", "Unrelated, U.", "Elsewhere.", "2011 (2) pp 3", "Cell");

enum class Writer { Sort, CompareUnique, CompareCommonOfUnrelated };

// What the destination holds afterwards.
enum class After { Made, Untouched, Replaced, Appended, Missing };

struct Library {
    TempDir dir;
    std::string filter = dir.Write("filter.ref", kFilter);
    std::string fresh = dir.Write("new.ref", kNew);
    std::string unrelated = dir.Write("unrelated.ref", kUnrelated);
    std::string other = dir.Write("other.ref", kOther);
    Library() {
        std::filesystem::create_symlink("filter.ref", dir.File("to-filter.ref"));
        std::filesystem::create_symlink("other.ref", dir.File("to-other.ref"));
    }
};

Outcome WriteInto(FileSystem& fs, const Library& lib, Writer writer, const std::string& destination,
                  DestinationMode mode) {
    Progress progress;
    if (writer == Writer::Sort) {
        return SortReferenceFile(
                   fs, SortRequest{lib.fresh, destination, DisplayOrder::AuthorYear, false, mode},
                   SortOptions{}, progress)
            .outcome;
    }
    const bool unrelated = writer == Writer::CompareCommonOfUnrelated;
    const CompareReport report = CompareFiles(fs, lib.filter, unrelated ? lib.unrelated : lib.fresh,
                                              CompareOptions{}, progress);
    if (!report.outcome) {
        return report.outcome;
    }
    int written = 0;
    return WriteCompareResult(fs, report,
                              unrelated ? CompareSelection::Common : CompareSelection::Unique,
                              destination, mode, progress, written);
}

TEST(Destinations, AreWrittenOnlyAsTheUserAsked) {
    const struct {
        const char* why;
        Writer writer;
        const char* destination; // in the library's folder
        DestinationMode mode;
        After after;
        std::function<std::string(const std::string& destination)> refusal; // empty: success
    } cases[] = {
        {"a new file is made", Writer::Sort, "out.ref", DestinationMode::New, After::Made, {}},
        {"a new name is made whatever the mode",
         Writer::CompareUnique,
         "out.ref",
         DestinationMode::Replace,
         After::Made,
         {}},
        {"an existing file is not replaced unasked", Writer::Sort, "other.ref",
         DestinationMode::New, After::Untouched,
         [](const std::string& d) { return Msg(msg::Citavox::DestinationExists, DisplayPath(d)); }},
        {"nor by a comparison", Writer::CompareUnique, "other.ref", DestinationMode::New,
         After::Untouched,
         [](const std::string& d) { return Msg(msg::Citavox::DestinationExists, DisplayPath(d)); }},
        {"replaced when asked",
         Writer::Sort,
         "other.ref",
         DestinationMode::Replace,
         After::Replaced,
         {}},
        {"appended to when asked",
         Writer::Sort,
         "other.ref",
         DestinationMode::Append,
         After::Appended,
         {}},
        {"through a link, the file it stands for",
         Writer::CompareUnique,
         "to-other.ref",
         DestinationMode::Replace,
         After::Replaced,
         {}},
        {"the filter file is never a destination", Writer::CompareUnique, "filter.ref",
         DestinationMode::Replace, After::Untouched,
         [](const std::string& d) {
             return Msg(msg::Citavox::FilterFileNotDestination, DisplayPath(d));
         }},
        {"not through a link either", Writer::CompareUnique, "to-filter.ref",
         DestinationMode::Append, After::Untouched,
         [](const std::string& d) {
             return Msg(msg::Citavox::FilterFileNotDestination, DisplayPath(d));
         }},
        {"nor the new file", Writer::CompareUnique, "new.ref", DestinationMode::Replace,
         After::Untouched,
         [](const std::string&) { return Message(msg::VoxComp::CannotWriteNewFileAgain); }},
        {"a sort is not appended to its own file", Writer::Sort, "new.ref", DestinationMode::Append,
         After::Untouched,
         [](const std::string& d) { return Msg(msg::Citavox::AppendToItself, DisplayPath(d)); }},
        {"no reference selected: no file is made",
         Writer::CompareCommonOfUnrelated,
         "out.ref",
         DestinationMode::New,
         After::Missing,
         {}},
        {"nor one replaced",
         Writer::CompareCommonOfUnrelated,
         "other.ref",
         DestinationMode::Replace,
         After::Untouched,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Library lib;
        const std::string destination = lib.dir.File(c.destination);
        const Outcome r = WriteInto(FileSystem::Default(), lib, c.writer, destination, c.mode);
        if (c.refusal) {
            EXPECT_EQ(r.message(), c.refusal(destination));
        } else {
            EXPECT_TRUE(r.ok()) << r.message();
        }
        const std::string other = ReadBytes(lib.other);
        const std::string out = lib.dir.File("out.ref");
        switch (c.after) {
        case After::Made:
            EXPECT_EQ(ReadBytes(out).find(" N2\r\n"), 0U) << ReadBytes(out);
            break;
        case After::Missing:
            EXPECT_FALSE(std::filesystem::exists(out));
            break;
        case After::Untouched:
            EXPECT_EQ(other, kOther);
            EXPECT_FALSE(std::filesystem::exists(lib.dir.File("other.bak")));
            break;
        case After::Replaced:
            EXPECT_NE(other.find(" N2\r\n"), std::string::npos) << other;
            EXPECT_EQ(other.find(" O1\r\n"), std::string::npos) << other;
            EXPECT_EQ(ReadBytes(lib.dir.File("other.bak")), kOther);
            break;
        case After::Appended:
            EXPECT_EQ(other.find(kOther), 0U);
            EXPECT_NE(other.find(" N2\r\n"), std::string::npos) << other;
            break;
        }
        // The files the job read are as they were, and a link stays a link.
        EXPECT_EQ(ReadBytes(lib.filter), kFilter);
        EXPECT_EQ(ReadBytes(lib.fresh), kNew);
        EXPECT_TRUE(std::filesystem::is_symlink(lib.dir.File("to-filter.ref")));
        EXPECT_TRUE(std::filesystem::is_symlink(lib.dir.File("to-other.ref")));
    }
}

// A sort onto another file and the results of a comparison that die (a killed process) or fail
// (a full disk) at any step: the destination holds its old text or the new one whole (after an
// append, its old text and the references added whole, or its old text), and its old text is
// never lost.
TEST(Destinations, WritesThatDieAtAnyStepKeepTheOldText) {
    for (const Writer writer : {Writer::Sort, Writer::CompareUnique}) {
        for (const DestinationMode mode : {DestinationMode::Replace, DestinationMode::Append}) {
            std::string written;
            int steps = 0;
            {
                Library lib;
                test::FaultFileSystem fs;
                ASSERT_TRUE(WriteInto(fs, lib, writer, lib.other, mode).ok());
                written = ReadBytes(lib.other);
                steps = fs.Steps();
            }
            for (const test::Fault fault : {test::Fault::Crash, test::Fault::Failure}) {
                for (int step = 1; step <= steps; ++step) {
                    SCOPED_TRACE(
                        (writer == Writer::Sort ? "sort, " : "compare, ") +
                        std::string(mode == DestinationMode::Append ? "append" : "replace") +
                        (fault == test::Fault::Crash ? ", died" : ", failed") + " at step " +
                        std::to_string(step));
                    Library lib;
                    test::FaultFileSystem fs(step, fault);
                    const Outcome r = WriteInto(fs, lib, writer, lib.other, mode);
                    const std::string now = ReadBytes(lib.other);
                    const bool cut = fault == test::Fault::Crash &&
                                     mode == DestinationMode::Append && now.starts_with(kOther);
                    EXPECT_TRUE(now == kOther || now == written || cut) << now;
                    EXPECT_TRUE(!r.ok() || now == written);
                    EXPECT_TRUE(now == kOther || mode == DestinationMode::Append ||
                                ReadBytes(lib.dir.File("other.bak")) == kOther);
                    if (fault == test::Fault::Failure && !r.ok()) {
                        EXPECT_EQ(now, kOther) << "a failure leaves the old text";
                        EXPECT_NE(r.message().find("simulated failure"), std::string::npos)
                            << r.message();
                    }
                    EXPECT_EQ(ReadBytes(lib.filter), kFilter);
                    EXPECT_EQ(ReadBytes(lib.fresh), kNew);
                }
            }
        }
    }
}

// In a folder where no file can be made (a read-only folder), a sort in place, a sort into another
// file and the stored display orders fail naming the file they could not write, the folder and
// the cause, not the cause alone.
TEST(Destinations, AFolderThatTakesNoFileIsNamed) {
    // The folder refuses new files; the files in it may still be written.
    class FolderTakesNoFile final : public test::ForwardingFileSystem {
    public:
        std::unique_ptr<WritableFile> CreateTemporary(const std::string&, std::string_view,
                                                      std::uint32_t, std::string& created,
                                                      Outcome& result) override {
            created.clear();
            result = Outcome::Error("permission denied");
            return nullptr;
        }
    };
    Library lib;
    FolderTakesNoFile fs;
    const std::string folder = DisplayPath(lib.dir.Path().string());
    const auto says = [&](const Outcome& r, const std::string& file) {
        EXPECT_EQ(r.message(),
                  Msg(msg::Citavox::CannotWriteFile, DisplayPath(file)) + "\r" +
                      Msg(msg::Citavox::NoNewFileInFolder, folder, "permission denied"));
    };
    says(WriteInto(fs, lib, Writer::Sort, lib.fresh, DestinationMode::Replace), lib.fresh);
    says(WriteInto(fs, lib, Writer::Sort, lib.dir.File("out.ref"), DestinationMode::New),
         lib.dir.File("out.ref"));
    std::shared_ptr<const ReferenceReader> reader;
    ASSERT_TRUE(OpenReferenceReader(fs, lib.fresh, nullptr, false, reader).ok());
    Progress progress;
    says(SortDisplayOrders(fs, reader, DisplaySortOptions{}, progress).outcome,
         lib.dir.File("new.srt"));
    EXPECT_EQ(ReadBytes(lib.fresh), kNew);
}

} // namespace
} // namespace cvx
