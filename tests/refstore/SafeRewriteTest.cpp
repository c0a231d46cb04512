// Whatever step a rewrite dies or fails at, the reference file holds either its complete old text
// or its complete new text; after a failure no temporary is left, and the user is told what
// failed.

#include "refstore/DisplaySorter.h"
#include "refstore/LineEnds.h"
#include "refstore/ReferenceFile.h"
#include "refstore/ReferenceJobs.h"
#include "support/FaultFileSystem.h"
#include "support/FileBytes.h"
#include "support/ReferenceText.h"
#include "support/TempDir.h"
#include "text/Catalogue.h"
#include "text/Progress.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace cvx {
namespace {

using test::Fault;
using test::FaultFileSystem;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// One rewrite of a reference file: name labels the failure messages, and run makes the change on
// an opened TReferenceFile and returns its outcome.
struct Rewrite {
    const char* name;
    std::function<Outcome(TReferenceFile&)> run;
    // Writes into the file itself: a process killed midway may leave the appended reference cut
    // at the end (the references before it are never touched); a failure cuts it back.
    bool inPlace = false;
};

// Each entry starts from Original(): three references, the deleted marker at index 3 and two more,
// six blocks in all.
const Rewrite kRewrites[] = {
    {"DeleteCurrent",
     [](TReferenceFile& f) {
         (void)f.GoTo(1);
         // The second reference is the one removed.
         return f.DeleteCurrent();
     }},
    {"DeleteTagged",
     [](TReferenceFile& f) {
         // Index 3 is the deleted marker, so one of the two tagged blocks is already deleted.
         f.TaggedSet().Set(0);
         f.TaggedSet().Set(3);
         return f.DeleteTagged();
     }},
    {"DeleteAt",
     [](TReferenceFile& f) {
         f.TaggedSet().Set(0); // the tag goes with #1, so the tag file is written too
         f.TaggedSet().Set(2);
         // Deletes blocks 0 and 4 by index while tags sit on 0 and 2.
         return f.DeleteAt({0, 4});
     }},
    {"Compress", [](TReferenceFile& f) { return f.Compress(); }},
    {"ReplaceCurrent",
     [](TReferenceFile& f) {
         (void)f.GoTo(2);
         // Replaces block 2, the third reference, with text of a different length.
         return f.ReplaceCurrent(test::JournalBlock("X", "Doe, J.", "New.", "2020 (1) pp 1", "J"));
     }},
    {"Reprint",
     [](TReferenceFile& f) {
         return f.RewriteReprintNumbers(true, ReprintScope::AllPresent, "RN001");
     }},
    {"AppendText",
     [](TReferenceFile& f) {
         return f.AppendText(test::JournalBlock("Y", "Roe, R.", "More.", "2021 (2) pp 2", "K"));
     },
     true},
};

// The names in a folder other than the reference file, its backup and its companions.
std::vector<std::string> Leftovers(const TempDir& dir) {
    // A name counts as left over unless it starts with "refs." and has at most 8 characters:
    // "refs.ref" and "refs.map" pass, while "refs.ref.tmp" or "refs2.ref" are reported.
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
        const std::string name = e.path().filename().string();
        if (!name.starts_with("refs.") || name.size() > 8) {
            left.push_back(name);
        }
    }
    return left;
}

// The text every rewrite starts from: references, a deleted one and more references.
std::string Original() {
    return test::NumberedFile(3) + std::string(kDeletedMarker) + test::NumberedFile(2);
}

// A run without faults: the new text and how many steps the rewrite takes.
struct CleanRun {
    std::string finished;
    int steps = 0;
};

// The FaultFileSystem is handed over before Open, so its step count covers opening as well as the
// rewrite; the fault loops run from 1 to that count.
CleanRun RunCleanly(const Rewrite& rewrite) {
    TempDir dir;
    const std::string path = dir.Write("refs.ref", Original());
    FaultFileSystem fs;
    TReferenceFile file(fs);
    EXPECT_TRUE(file.Open(path).ok());
    EXPECT_TRUE(rewrite.run(file).ok()) << rewrite.name;
    return {ReadBytes(path), fs.Steps()};
}

TEST(SafeRewrite, FailureAtEveryStepLeavesOldOrNewTextAndNoTemporary) {
    for (const Rewrite& rewrite : kRewrites) {
        const std::string original = Original();
        const auto [finished, steps] = RunCleanly(rewrite);
        for (int at = 1; at <= steps; ++at) {
            TempDir dir;
            const std::string path = dir.Write("refs.ref", original);
            // Step number at fails with "the disk is full"; every earlier step succeeds.
            FaultFileSystem fs(at, Fault::Failure, "the disk is full");
            TReferenceFile file(fs);
            (void)file.Open(path);
            const Outcome r = rewrite.run(file);
            const std::string now = ReadBytes(path);
            EXPECT_TRUE(now == original || now == finished)
                << rewrite.name << " failed at step " << at << " of " << steps;
            // A reported failure must mean the old text: a rewrite may not finish on disk and then
            // say it failed, and AppendText has to cut its addition back.
            EXPECT_TRUE(r.ok() || now == original) << rewrite.name << " step " << at;
            // The file system's cause must reach the message.
            EXPECT_TRUE(r.ok() || r.message().find("the disk is full") != std::string::npos)
                << rewrite.name << " step " << at << ": " << r.message();
            // No temporary or other stray name may remain after any failure.
            EXPECT_EQ(Leftovers(dir), std::vector<std::string>{})
                << rewrite.name << " failed at step " << at << " of " << steps;
        }
    }
}

// Appending to another reference file: whatever step fails, the other file holds its old text or
// all of the appended references, never a part.
TEST(SafeRewrite, AppendingToAnotherFileIsAllOrNothing) {
    const std::string other = test::NumberedFile(2);
    std::string finished;
    int steps = 0;
    // Step 0 injects nothing: that pass records the finished text and the step count, and since
    // steps is read again at each test of the loop condition, the later passes fail at steps 1 to
    // that count.
    for (int at = 0; at <= steps; ++at) {
        TempDir dir;
        const std::string from = dir.Write("from.ref", test::NumberedFile(4));
        const std::string to = dir.Write("refs.ref", other);
        FaultFileSystem fs(at, Fault::Failure, "the disk is full");
        TReferenceFile file(fs);
        ASSERT_TRUE(file.Open(from).ok());
        const Outcome r = file.AppendTo(to, false);
        if (at == 0) {
            ASSERT_TRUE(r.ok());
            finished = ReadBytes(to);
            steps = fs.Steps();
            continue;
        }
        // Success despite a fault is allowed, but then all the appended text must be there; a
        // failure leaves the other file exactly as it was.
        EXPECT_EQ(ReadBytes(to), r.ok() ? finished : other) << "step " << at << " of " << steps;
    }
    // The append must change the file, or the old-or-new check could not tell the cases apart.
    EXPECT_GT(finished.size(), other.size());
}

// A full disk is reported as a full disk, not as a file that is write-protected.
TEST(SafeRewrite, TheTagFileSaysWhatFailed) {
    TempDir dir;
    const std::string path = dir.Write("refs.ref", test::NumberedFile(3));
    {
        TReferenceFile mapped; // the map is saved, so the first step below is the tag file's
        ASSERT_TRUE(mapped.Open(path).ok());
    }
    FaultFileSystem fs(1, Fault::Failure, "the disk is full");
    TReferenceFile file(fs);
    ASSERT_TRUE(file.Open(path).ok());
    file.TaggedSet().Set(1);
    const Outcome r = file.SaveTags();
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message().find("the disk is full"), std::string::npos) << r.message();
    // The failure must carry the disk-full cause and must not claim the file is read-only.
    EXPECT_EQ(r.message().find("read-only"), std::string::npos) << r.message();
}

// A failure whose cause is known is reported with that cause, not with the catalogue's old guess
// at one; only a failure that gives no cause keeps the guess.
TEST(SafeRewrite, FailuresNameTheirCauseRatherThanAGuess) {
    // Catalogue texts that guess at a cause; a message with a known cause must contain none of
    // them.
    const std::string_view guesses[] = {"Network or hard disk problems?",
                                        "Is the drive write-protected?",
                                        "Out of disk space or document locked"};
    auto guessed = [&](const std::string& message) {
        return std::any_of(std::begin(guesses), std::end(guesses), [&](std::string_view g) {
            return message.find(g) != std::string::npos;
        });
    };
    const struct {
        const char* name;
        std::function<Outcome(FileSystem&, const TempDir&)> run;
    } writes[] = {
        {"rewrite",
         [](FileSystem& fs, const TempDir& dir) {
             TReferenceFile file(fs);
             (void)file.Open(dir.File("refs.ref"));
             (void)file.GoTo(1);
             return file.DeleteCurrent();
         }},
        {"line ends",
         [](FileSystem& fs, const TempDir& dir) {
             WriteBytes(dir.File("refs.ref"), "\n Id\n Smith, J.\n T.\n 1998 (1) pp 1\n J\n\n");
             bool changed = false;
             return FixLineEnds(fs, dir.File("refs.ref"), changed);
         }},
        {"append to another file",
         [](FileSystem& fs, const TempDir& dir) {
             TReferenceFile file(fs);
             (void)file.Open(dir.File("refs.ref"));
             return file.AppendTo(dir.File("refs2.ref"), false);
         }},
    };
    auto fresh = [](const TempDir& dir) {
        WriteBytes(dir.File("refs.ref"), Original());
        WriteBytes(dir.File("refs2.ref"), test::NumberedFile(1));
    };
    // Three causes from the message catalogue, and an empty one for a failure that gives no cause.
    const std::string causes[] = {Message(msg::Citavox::DiskFull),
                                  Message(msg::Citavox::PermissionDenied),
                                  Message(msg::Citavox::ReadOnlyFileSystem), ""};
    for (const auto& w : writes) {
        // A clean run in a folder of its own counts the steps of this write.
        int steps = 0;
        {
            TempDir dir;
            fresh(dir);
            FaultFileSystem fs;
            ASSERT_TRUE(w.run(fs, dir).ok()) << w.name;
            steps = fs.Steps();
        }
        int failures = 0;
        for (const std::string& cause : causes) {
            for (int at = 1; at <= steps; ++at) {
                TempDir dir;
                fresh(dir);
                FaultFileSystem fs(at, Fault::Failure, cause);
                const Outcome r = w.run(fs, dir);
                if (r.ok()) {
                    continue; // a step whose failure costs nothing (a map that is made again)
                }
                ++failures;
                SCOPED_TRACE(std::string(w.name) + ", step " + std::to_string(at) + ": " +
                             r.message());
                // Without a cause the message falls back to a guess; with one it must name that
                // cause and no guess.
                if (cause.empty()) {
                    EXPECT_TRUE(guessed(r.message()));
                } else {
                    EXPECT_NE(r.message().find(cause), std::string::npos);
                    EXPECT_FALSE(guessed(r.message()));
                }
            }
        }
        // At least one step of every write must fail, so the checks above are not passed
        // vacuously.
        EXPECT_GT(failures, 0) << w.name;
    }
}

TEST(SafeRewrite, CrashAtEveryStepLeavesOldOrNewText) {
    for (const Rewrite& rewrite : kRewrites) {
        // In-place rewrites are left out: killed midway, they may leave a cut appended reference,
        // neither the old text nor the new.
        if (rewrite.inPlace) {
            continue;
        }
        const std::string original = Original();
        const auto [finished, steps] = RunCleanly(rewrite);
        // The rewrite has to change the text, or old-or-new would hold trivially.
        ASSERT_NE(finished, original) << rewrite.name;
        for (int crashAt = 1; crashAt <= steps; ++crashAt) {
            TempDir dir;
            const std::string path = dir.File("refs.ref");
            WriteBytes(path, original);
            // With only a step number, the file system dies at that step instead of returning a
            // failure.
            FaultFileSystem fs(crashAt);
            TReferenceFile file(fs);
            (void)file.Open(path);
            (void)rewrite.run(file);
            const std::string now = ReadBytes(path);
            EXPECT_TRUE(now == original || now == finished)
                << rewrite.name << " died at step " << crashAt << " of " << steps;
        }
    }
}

// The orders stored and the suspected duplicates tagged (order --tag-duplicates), dying or
// failing at any step: the text is untouched, the tags are the user's or the duplicates, never
// a mix or none, and a failure leaves no temporary.
TEST(SafeRewrite, TaggingDuplicatesThatDiesAtAnyStepKeepsTheTagsWhole) {
    // Three numbered references and a fourth that the clean run tags as a suspected duplicate at
    // index 3.
    const std::string text =
        test::NumberedFile(3) + test::JournalBlock("Twin", "Authorb, A.", "Title number 1.",
                                                   "1991 (1) pp 1-19", "Journal of Tests");
    // Opens, sorts the display orders and tags the duplicates found; a failure to open or sort is
    // returned as it is and nothing is tagged.
    const auto run = [](FileSystem& fs, const std::string& path) {
        TReferenceFile file(fs);
        Outcome r = file.Open(path);
        Progress progress;
        DisplaySortReport sorted;
        if (r) {
            sorted = SortDisplayOrders(fs, file.Reader(), DisplaySortOptions{}, progress);
            r = sorted.outcome;
        }
        int untagged = 0;
        // untagged is filled by the call but not checked here.
        return r ? TagFoundReferences(file, sorted.duplicates, *file.Reader(), untagged) : r;
    };
    const auto tagged = [](const std::string& path) {
        TReferenceFile file;
        EXPECT_TRUE(file.Open(path).ok());
        std::vector<int> members;
        for (int i = 0; i < file.RefCount(); ++i) {
            if (file.IsTagged(i)) {
                members.push_back(i);
            }
        }
        return members;
    };
    // Each run starts with the user's tag on the reference "2" selects, which reads back as index
    // 1.
    const auto prepare = [&](const TempDir& dir) {
        const std::string path = dir.Write("refs.ref", text);
        TReferenceFile file;
        EXPECT_TRUE(file.Open(path).ok());
        EXPECT_TRUE(TagReferences(file, "2", true).ok());
        return path;
    };
    std::vector<int> duplicates;
    int steps = 0;
    {
        TempDir dir;
        const std::string path = prepare(dir);
        FaultFileSystem fs;
        ASSERT_TRUE(run(fs, path).ok());
        duplicates = tagged(path);
        steps = fs.Steps();
    }
    // The clean run replaces the user's tag on 1 with the duplicate at 3.
    ASSERT_EQ(duplicates, (std::vector<int>{3}));
    for (const Fault fault : {Fault::Crash, Fault::Failure}) {
        for (int at = 1; at <= steps; ++at) {
            SCOPED_TRACE(std::string(fault == Fault::Crash ? "died" : "failed") + " at step " +
                         std::to_string(at) + " of " + std::to_string(steps));
            TempDir dir;
            const std::string path = prepare(dir);
            FaultFileSystem fs(at, fault);
            const Outcome r = run(fs, path);
            // Neither dying nor failing may alter the reference text.
            EXPECT_EQ(ReadBytes(path), text);
            const std::vector<int> now = tagged(path);
            EXPECT_TRUE(now == std::vector<int>{1} || now == duplicates);
            // Success must mean the duplicates are tagged.
            EXPECT_TRUE(!r.ok() || now == duplicates);
            // A death may leave a temporary behind, so only failures are held to a clean folder.
            if (fault == Fault::Failure) {
                EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
            }
        }
    }
}

TEST(SafeRewrite, LineEndRepairSurvivesACrash) {
    const std::string lfText = "\n Id\n Smith, J.\n T.\n 1998 (1) pp 1\n J\n\n";
    // Each step from 1 to 8 is a separate death; the file must hold the LF text or its full CRLF
    // form, never a mix.
    for (int crashAt = 1; crashAt <= 8; ++crashAt) {
        TempDir dir;
        const std::string path = dir.File("lf.ref");
        WriteBytes(path, lfText);
        FaultFileSystem fs(crashAt);
        bool changed = false;
        (void)FixLineEnds(fs, path, changed);
        const std::string now = ReadBytes(path);
        EXPECT_TRUE(now == lfText ||
                    now == "\r\n Id\r\n Smith, J.\r\n T.\r\n 1998 (1) pp 1\r\n J\r\n\r\n")
            << crashAt;
    }
}

TEST(SafeRewrite, ReadOnlyFolderKeepsTheMapInMemoryAndRefusesWrites) {
    TempDir dir;
    const std::string path = dir.File("refs.ref");
    const std::string original = test::NumberedFile(4);
    WriteBytes(path, original);
    FaultFileSystem fs;
    // Every change to the disk is refused, as in a read-only folder.
    fs.RefuseAllChanges();
    TReferenceFile file(fs);
    ASSERT_TRUE(file.Open(path).ok());
    EXPECT_EQ(file.RefCount(), 4);
    // The map is built and held in memory, and no map file appears.
    EXPECT_FALSE(std::filesystem::exists(dir.File("refs.map")));
    ASSERT_TRUE(file.GoTo(3).ok());
    // Reading still works: the fourth reference has the identification Ref4.
    EXPECT_EQ(file.IdentificationString(), "Ref4");
    const Outcome r = file.DeleteCurrent();
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.message().empty());
    EXPECT_FALSE(file.SaveTags().ok());
    // Both refused writes leave the text as it was.
    EXPECT_EQ(ReadBytes(path), original);
}

TEST(LineEnds, RepairRules) {
    // Each case is one final piece: a lone LF or a lone CR becomes CRLF, a CR before CRLF is
    // folded into it, and an existing CRLF stays.
    struct Case {
        std::string_view in, out;
    } cases[] = {
        {"a\nb\n\n", "a\r\nb\r\n\r\n"},
        {"a\rb\r\r", "a\r\nb\r\n\r\n"},
        {"a\r\r\nb", "a\r\nb"},
        {"a\r\nb\n", "a\r\nb\r\n"},
        {"", ""},
    };
    for (const auto& c : cases) {
        int pending = 0;
        // pending starts at 0; the last argument true marks the final piece.
        std::string out = ToCrLf(c.in, pending, true);
        EXPECT_EQ(out, c.out) << c.in;
    }
    // A CR at the end of one piece and the LF at the start of the next are one line end.
    int pending = 0;
    // This piece ends in a CR and is not the last, so pending holds the CR until the next piece
    // shows whether an LF follows.
    std::string out = ToCrLf("a\r", pending, false);
    out += ToCrLf("\nb", pending, true);
    EXPECT_EQ(out, "a\r\nb");
}

TEST(LineEnds, FixedFileOpensWithItsReferences) {
    TempDir dir;
    const std::string path = dir.File("lf.ref");
    std::string lf;
    for (char c : test::NumberedFile(3)) {
        if (c != '\r') {
            lf += c;
        }
    }
    WriteBytes(path, lf);
    TReferenceFile file;
    // An LF-only file does not open.
    EXPECT_FALSE(file.Open(path).ok());
    bool changed = false;
    ASSERT_TRUE(FixLineEnds(FileSystem::Default(), path, changed).ok());
    EXPECT_TRUE(changed);
    EXPECT_EQ(ReadBytes(path), test::NumberedFile(3));
    // A second pass over CRLF text reports no change.
    ASSERT_TRUE(FixLineEnds(FileSystem::Default(), path, changed).ok());
    EXPECT_FALSE(changed);
    // The same TReferenceFile object opens the repaired file after its failed open.
    ASSERT_TRUE(file.Open(path).ok());
    EXPECT_EQ(file.RefCount(), 3);
}

} // namespace
} // namespace cvx
