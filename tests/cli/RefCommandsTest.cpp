/*
 * Checks the reference-file commands, from listing and showing to tagging, deleting, appending,
 * compressing and fixing line ends, through the CliTest fixture's Run. SetUp writes a fresh
 * refs.ref for each test with three references with CRLF line ends. Two of them come from
 * JournalBlock and a chapter is written out line by line. Most tests then run commands one after
 * another on that file, each reading what the last one left. The tests for refused inputs also
 * check that they return within seconds and leave all the files involved unchanged.
 */
#include "CliRunner.h"
#include "support/FileBytes.h"
#include "support/ReferenceText.h"
#include "support/TempDir.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace cvx {
namespace {

using test::TempDir;
using test::WriteBytes;

class RefCommandsTest : public testing::CliTest {
protected:
    void SetUp() override {
        // The base SetUp runs first so the fixture's environment is ready before the file is
        // written.
        testing::CliTest::SetUp();
        path_ = dir_.File("refs.ref");
        // The author's ü is the Latin-1 byte 0xFC in the file, and list prints it as UTF-8.
        std::string text =
            test::JournalBlock("Id1", "M\xFCller, H. Smith, J.", "Gene \"expression\".",
                               "1998 (12(3)) pp 123-129", "Nature");
        text += test::JournalBlock("Id2", "Jones, K.", "Second.", "98 (1) pp 1", "Cell");
        // The "E: The Book" line after the pages belongs to the third reference, which show
        // reports as a chapter.
        text += " Id3\r\n Lee, L.\r\n A chapter.\r\n 2001 pp 5-9\r\n E: The Book\r\n Ed, E.\r\n"
                " Pub (City)\r\n\r\n";
        WriteBytes(path_, text);
    }

    TempDir dir_;
    std::string path_;
};

TEST_F(RefCommandsTest, ListShowsStatusTagAndShortForm) {
    // Tagging reference 3 makes list show '*' in its third column, while the untagged ones show
    // '-'.
    ASSERT_EQ(Run({"tag", path_, "3"}).status, 0);
    const auto r = Run({"list", path_});
    ASSERT_EQ(r.status, 0) << r.err;
    // The list form is number, status letter, tag mark, then the short form. The year is kept as
    // written ("98"), and the title's final period is dropped.
    EXPECT_EQ(r.out, "1 C - 1998 M\u00fcller, Smith: Gene \"expression\" Nature\n"
                     "2 S - 98 Jones: Second Cell\n"
                     "3 C * 2001 Lee: A chapter, The Book\n");
}

TEST_F(RefCommandsTest, ShowAsJson) {
    const auto r = Run({"show", path_, "1", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("{\"number\": 1, \"status\": \"correct\", \"source_type\": \"journal\", "
                         "\"parts\": {\"identification\": \"Id1\""),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"Authors\": \"M\u00fcller, H. Smith, J.\""), std::string::npos) << r.out;
    // The quotes of the title are escaped for JSON, and its final period is dropped here too.
    EXPECT_NE(r.out.find("\"Title\": \"Gene \\\"expression\\\"\""), std::string::npos) << r.out;
    // Even an empty part is written out, closing the parts object.
    EXPECT_NE(r.out.find("\"TranslBookTitle\": \"\"}}"), std::string::npos) << r.out;
    const auto chapter = Run({"show", path_, "3", "--json"});
    EXPECT_NE(chapter.out.find("\"source_type\": \"chapter\""), std::string::npos);
}

TEST_F(RefCommandsTest, BadArgumentsAndFiles) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string errorPart;
    } cases[] = {
        {{"show", path_, "4"}, 1, "contains only 3 references"},
        {{"show", path_, "x"}, 1, "valid reference number"},
        {{"show", dir_.File("none.ref"), "1"}, 1, "There is no file with the name"},
        {{"list"}, 2, "Usage"},
        {{"frobnicate"}, 2, "Unknown command"},
        {{"list", path_, "--bogus"}, 2, "Usage"},
        {{"tag", path_, "99999999999999"}, 1, "represent valid reference sequences"},
        {{"reprint", path_, "apply", "RN"}, 1, "at least one digit"},
    };
    for (const auto& c : cases) {
        const auto r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0];
        EXPECT_NE(r.err.find(c.errorPart), std::string::npos) << r.err;
    }
    // A file holding only a line end counts as empty.
    WriteBytes(dir_.File("empty.ref"), "\r\n");
    EXPECT_NE(Run({"list", dir_.File("empty.ref")}).err.find("is empty"), std::string::npos);
}

TEST_F(RefCommandsTest, EditingCommands) {
    // The reprint number is put before the existing identification of the current reference 2.
    ASSERT_EQ(Run({"reprint", path_, "apply", "RN001", "--current", "2"}).status, 0);
    EXPECT_NE(Run({"show", path_, "2", "--json"}).out.find("\"IdString\": \"RN001 Id2\""),
              std::string::npos);
    // Deleted references keep their place as "Deleted" entries with status D, so the numbers do
    // not shift.
    ASSERT_EQ(Run({"delete", path_, "1", "3"}).status, 0);
    EXPECT_EQ(Run({"list", path_}).out.substr(0, 14), "1 D - Deleted\n");
    const std::string other = dir_.File("other.ref");
    // Only the one reference still live is copied, and the destination file is created if it does
    // not exist.
    const auto appended = Run({"append", path_, other});
    ASSERT_EQ(appended.status, 0) << appended.err;
    EXPECT_EQ(Run({"list", other}).out, "1 S - 98 Jones: Second Cell\n");
    // compress drops the deleted entries, so Jones becomes reference 1.
    ASSERT_EQ(Run({"compress", path_}).status, 0);
    EXPECT_EQ(Run({"list", path_}).out, "1 S - 98 Jones: Second Cell\n");
    ASSERT_EQ(Run({"tag", path_, "1"}).status, 0);
    // delete-tagged marks the tagged reference deleted but does not remove it.
    ASSERT_EQ(Run({"delete-tagged", path_}).status, 0);
    EXPECT_EQ(Run({"list", path_}).out, "1 D - Deleted\n");
}

// What is no reference file is refused with status 1, at once: a folder, a pipe, a device, a
// file of NUL bytes, a companion or backup (whose own companions are those of another file). So
// is a pipe given as a format file or as a manuscript: it is never waited on.
TEST_F(RefCommandsTest, RefusesWhatIsNoReferenceFile) {
    std::filesystem::create_directory(dir_.File("folder.ref"));
    const std::string fifo = dir_.File("pipe.ref");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string fifoFormat = dir_.File("pipe.for");
    ASSERT_EQ(::mkfifo(fifoFormat.c_str(), 0600), 0);
    const std::string fifoManuscript = dir_.File("pipe.rtf");
    ASSERT_EQ(::mkfifo(fifoManuscript.c_str(), 0600), 0);
    // A file of 100000 NUL bytes is refused as binary data rather than read as references.
    WriteBytes(dir_.File("zeros.ref"), std::string(100000, '\0'));
    // The companion files made by tag are read below to prove that no refused command touches
    // them.
    ASSERT_EQ(Run({"tag", path_, "2"}).status, 0); // refs.map, refs.smp, refs.stp
    const std::string map = test::ReadBytes(dir_.File("refs.map"));
    const std::string tags = test::ReadBytes(dir_.File("refs.smp"));
    // The backups are refused with a message naming a refs-bak.ref or refs-~ba.ref copy.
    std::filesystem::copy_file(path_, dir_.File("refs.bak"));
    // The backup before the last one, which a sort in place keeps, shares the companions too.
    std::filesystem::copy_file(path_, dir_.File("refs.~ba"));
    // A file with a companion's extension but no reference file of its own must be refused and
    // left as it is.
    WriteBytes(dir_.File("x.smp"), "tags of some file");
    const struct {
        std::vector<std::string> args;
        std::string errorPart;
    } cases[] = {
        {{"list", dir_.File("folder.ref")}, "folder"},
        {{"compress", dir_.File("folder.ref")}, "folder"},
        {{"tag", dir_.File("folder.ref"), "1"}, "folder"},
        {{"list", fifo}, "pipe"},
        {{"fix-line-ends", fifo}, "pipe"},
        {{"append", path_, fifo}, "pipe"},
        {{"list", "/dev/zero"}, "pipe"},
        {{"list", dir_.File("zeros.ref")}, "binary data"},
        {{"list", dir_.File("refs.bak")}, "refs-bak.ref"},
        {{"delete", dir_.File("refs.bak"), "2"}, "refs-bak.ref"},
        {{"tag", dir_.File("refs.~ba"), "1"}, "refs-~ba.ref"},
        {{"tag", dir_.File("x.smp"), "1"}, "cannot be opened as a reference file"},
        {{"append", path_, dir_.File("x.smp")}, "cannot be opened as a reference file"},
        {{"render", path_, "1", "--format", fifoFormat}, "is not a format file"},
        {{"complete", fifoManuscript, "--format", CITAVOX_FORMATS_DIR "/apa.for"},
         "not a regular file"},
    };
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const auto r = Run(c.args);
        EXPECT_EQ(r.status, 1) << c.args[0] << " " << c.args[1];
        EXPECT_NE(r.err.find(c.errorPart), std::string::npos) << r.err;
        // A pipe opened to be read would block with no writer, so every case must end within 5
        // seconds.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
    // Refusals change nothing: the companions, the backup and the stray file keep their bytes.
    EXPECT_EQ(test::ReadBytes(dir_.File("refs.map")), map);
    EXPECT_EQ(test::ReadBytes(dir_.File("refs.smp")), tags);
    EXPECT_EQ(test::ReadBytes(dir_.File("refs.bak")), test::ReadBytes(path_));
    EXPECT_EQ(test::ReadBytes(dir_.File("x.smp")), "tags of some file");
}

// A journal-name database in the settings that is a pipe does not hold up listing.
TEST_F(RefCommandsTest, APipeAsJournalDatabaseIsNotWaitedOn) {
    const std::string fifo = dir_.File("journals.dat");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The journal database is set to a pipe that has no writer.
    WriteConfig("[Specific%20files]\nJournalDatabase=" + fifo + "\n");
    const auto r = Run({"list", path_});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("2001 Lee"), std::string::npos);
}

TEST_F(RefCommandsTest, LineEndRepair) {
    const std::string lf = dir_.File("lf.ref");
    // The same kind of reference written with LF-only line ends.
    WriteBytes(lf, " Id\n Smith, J.\n T.\n 1998 (1) pp 1\n Nature\n\n");
    const auto refused = Run({"list", lf});
    EXPECT_EQ(refused.status, 1);
    // The refusal names the problem and the command that repairs it.
    EXPECT_NE(refused.err.find("LF-only"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("fix-line-ends"), std::string::npos) << refused.err;
    // fix-line-ends rewrites the file in place, after which list reads it normally.
    ASSERT_EQ(Run({"fix-line-ends", lf}).status, 0);
    EXPECT_EQ(Run({"list", lf}).out, "1 C - 1998 Smith: T Nature\n");
}

} // namespace
} // namespace cvx
