// The file-tool, list and export verbs: their JSON shapes (contracts for scripts), the files they
// write, settings they take, and their usage.

#include "CliRunner.h"
#include "support/FileBytes.h"
#include "support/OwnDevice.h"
#include "support/ReferenceText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace cvx {
namespace {

using test::JournalBlock;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Each test gets its own folder with refs.ref holding four references. Reference 3 repeats the
// author, year, volume and pages of reference 1, and reference 2 has a two-digit year.
class FileToolCommandsTest : public testing::CliTest {
protected:
    void SetUp() override {
        // The base SetUp runs first, so the fixture's own setup comes after whatever CliTest
        // prepares.
        testing::CliTest::SetUp();
        // 1 Smith, 2 a year fault, 3 a duplicate of 1, 4 Adams.
        text_ = JournalBlock("S", "Smith, J.", "First.", "2001 (10) pp 5-9", "Nature") +
                JournalBlock("Y", "Jones, K.", "Second.", "98 (1) pp 1", "Cell") +
                JournalBlock("S2", "Smith, J.", "First again.", "2001 (10) pp 5-9", "Nature") +
                JournalBlock("A", "Adams, K.", "Third.", "1999 (3) pp 1-2", "Science");
        // text_ keeps the bytes written here, so tests can check that a command left its input
        // untouched.
        path_ = dir_.Write("refs.ref", text_);
    }

    TempDir dir_;
    std::string text_;
    std::string path_;
};

// Sorting by author writes 3 of the 4 references, because reference 3 is dropped as a duplicate.
// The comparison of the input against that output then finds all 4 as common.
TEST_F(FileToolCommandsTest, SortCompareCheckAndOrderReportJson) {
    auto r = Run({"sort", path_, dir_.File("sorted.ref"), "--order", "author", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"written\": 3, \"duplicates\": 1, \"deleted\": 0, \"unparsed\": []}\n");
    // A sort onto another file must not touch the input.
    EXPECT_EQ(ReadBytes(path_), text_);

    r = Run({"compare", path_, dir_.File("sorted.ref"), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"common\": 4, \"unique\": 0}\n");
    // The new file holds one reference absent from refs.ref and one present in it, so common is 1
    // and unique is 1. unique.ref must then hold exactly the absent block.
    r = Run({"compare",
             dir_.Write("new.ref",
                        JournalBlock("N", "New, N.", "T.", "2010 (1) pp 1", "J") +
                            JournalBlock("S", "Smith, J.", "First.", "2001 (10) pp 5-9", "Nature")),
             path_, "--write", "unique", dir_.File("unique.ref"), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"common\": 1, \"unique\": 1}\n");
    EXPECT_EQ(ReadBytes(dir_.File("unique.ref")),
              JournalBlock("N", "New, N.", "T.", "2010 (1) pp 1", "J"));

    // Only reference 2, with the year "98", breaks a rule under the default scope; the names scope
    // finds nothing.
    r = Run({"check", path_, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"faulty\": [2]}\n");
    r = Run({"check", path_, "--scope", "names", "--json"});
    EXPECT_EQ(r.out, "{\"faulty\": []}\n");

    // --tag-duplicates also makes refs.srt beside the file, and the listing afterwards shows the
    // tag.
    r = Run({"order", path_, "--tag-duplicates", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"references\": 4, \"duplicates\": [1], \"tagged\": true}\n");
    EXPECT_TRUE(std::filesystem::exists(dir_.File("refs.srt")));
    EXPECT_NE(Run({"list", path_}).out.find("1 C * "), std::string::npos)
        << "the duplicate is tagged";
}

TEST_F(FileToolCommandsTest, SortInPlaceKeepsTheOldTextAsBackup) {
    // Sorting a file onto itself must keep the previous text in refs.bak. With --duplicates mark,
    // the duplicate stays in the file with a DUPLICATE marker, and S2's block comes first.
    auto r = Run({"sort", path_, path_, "--order", "year-descending", "--duplicates", "mark"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadBytes(dir_.File("refs.bak")), text_);
    const std::string sorted = ReadBytes(path_);
    EXPECT_EQ(sorted.find(" S2\r\n"), 0U) << sorted;
    EXPECT_NE(sorted.find("DUPLICATE"), std::string::npos);
}

// A sort onto another file and the results of a comparison replace or append to an existing
// reference file only when asked (the options of import); the filter file is never a destination
// and a selection without references writes nothing.
TEST_F(FileToolCommandsTest, ExistingReferenceFilesAreWrittenOnlyWhenAsked) {
    // other.ref stands for a file the user already has; its bytes are kept to show that each
    // refused command leaves it as it was.
    const std::string other = dir_.Write(
        "other.ref", JournalBlock("O", "Other, O.", "The user's own.", "1980 (1) pp 1", "J"));
    const std::string otherText = ReadBytes(other);
    const std::string unrelated = dir_.Write(
        "unrelated.ref", JournalBlock("U", "Unrelated, U.", "Elsewhere.", "2011 (2) pp 3", "Cell"));
    // link.ref is a relative symlink to refs.ref, so it names the filter file under another name.
    std::filesystem::create_symlink("refs.ref", dir_.File("link.ref"));
    // says is searched in standard output and error joined. Status 2 marks a usage error, as with
    // --append and --replace together; status 1 marks a refused destination.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* says; // on standard output or error
    } cases[] = {
        {{"sort", path_, other}, 1, "Give --append to add the references to it, or --replace"},
        {{"compare", unrelated, path_, "--write", "unique", other}, 1, "already exists"},
        {{"compare", unrelated, path_, "--write", "unique", path_, "--append"},
         1,
         "is the filter file of the comparison"},
        {{"compare", unrelated, path_, "--write", "unique", dir_.File("link.ref"), "--replace"},
         1,
         "is the filter file of the comparison"},
        {{"compare", unrelated, path_, "--write", "common", dir_.File("none.ref")},
         0,
         "No reference was selected, so nothing was written to"},
        {{"sort", path_, other, "--append", "--replace"}, 2, "sort FILE.ref OUT.ref"},
        {{"compare", unrelated, path_, "--replace"}, 2, "compare NEW.ref"},
    };
    for (const auto& c : cases) {
        const auto r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args.back() << ": " << r.err;
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
    }
    // After all the refusals, neither file changed and no .bak or empty result file was made.
    EXPECT_EQ(ReadBytes(other), otherText);
    EXPECT_EQ(ReadBytes(path_), text_);
    EXPECT_FALSE(std::filesystem::exists(dir_.File("none.ref")));
    EXPECT_FALSE(std::filesystem::exists(dir_.File("other.bak")));
    EXPECT_FALSE(std::filesystem::exists(dir_.File("refs.bak")));

    // With --replace, the sort writes over other.ref and keeps its old text in other.bak.
    auto r = Run({"sort", path_, other, "--replace"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadBytes(dir_.File("other.bak")), otherText);
    r = Run({"compare", unrelated, path_, "--write", "unique", other, "--append"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("1 refs appended to"), std::string::npos) << r.out;
    EXPECT_NE(ReadBytes(other).find(" U\r\n"), std::string::npos);
}

// Tagging what a job found never wipes the user's tags for nothing: a job that finds nothing
// leaves them, and one that replaces them says how many were lost.
TEST_F(FileToolCommandsTest, JobsThatFindNothingLeaveTheTags) {
    // clean.ref has no duplicate, and the tag on reference 2 set here must survive an order job
    // that tags nothing and a check.
    const std::string clean = dir_.Write(
        "clean.ref", JournalBlock("A", "Adams, K.", "Third.", "1999 (3) pp 1-2", "Science") +
                         JournalBlock("S", "Smith, J.", "First.", "2001 (10) pp 5-9", "Nature"));
    ASSERT_EQ(Run({"tag", clean, "2", "--absolute"}).status, 0);
    // clean.smp is the tag file beside clean.ref; its bytes are compared after the two jobs.
    const std::string tags = ReadBytes(dir_.File("clean.smp"));
    auto r = Run({"order", clean, "--tag-duplicates", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"references\": 2, \"duplicates\": [], \"tagged\": false}\n");
    r = Run({"check", clean});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadBytes(dir_.File("clean.smp")), tags);
    EXPECT_NE(Run({"list", clean}).out.find("2 C * "), std::string::npos);

    // Reference 4 is tagged alone, then the duplicate tagging replaces that tag, and the message
    // must count the one tag lost.
    ASSERT_EQ(Run({"tag", path_, "4", "--absolute"}).status, 0);
    r = Run({"order", path_, "--tag-duplicates"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("1 reference(s) tagged before lost their tag."), std::string::npos)
        << r.out;
}

TEST_F(FileToolCommandsTest, MakelistAndExportWriteTheirFiles) {
    // --keep-duplicates keeps all 4 entries, and the list must begin with the Adams entry.
    auto r = Run(
        {"makelist", path_, dir_.File("list.txt"), "--numbered", "--keep-duplicates", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"entries\": 4"), std::string::npos) << r.out;
    EXPECT_EQ(ReadBytes(dir_.File("list.txt")).find("1 Adams"), 0U)
        << ReadBytes(dir_.File("list.txt"));

    // Only reference 4, by Adams, is tagged, so the --tagged export writes exactly 1 reference.
    ASSERT_EQ(Run({"tag", path_, "4"}).status, 0);
    r = Run({"export", path_, dir_.File("out.ris"), "--as", "ris", "--tagged", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"exported\": 1"), std::string::npos) << r.out;
    EXPECT_NE(ReadBytes(dir_.File("out.ris")).find("Adams"), std::string::npos);
}

// Lists and exports go where their name stands for: into a pipe or a device (never replaced by a
// file of their own), through a link to the file it stands for; names that cannot be written are
// refused with the file's name and the real cause.
TEST_F(FileToolCommandsTest, OutputsGoWhereTheirNameStandsFor) {
    const std::string pipe = dir_.File("pipe.ris");
    // The reader is opened non-blocking before the export: with no writer yet the open returns at
    // once, and with a reader present the program can open the pipe for writing.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    auto r = Run({"export", path_, pipe, "--as", "ris"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string got(65536, '\0');
    // The read takes whatever the export left in the pipe, up to 65536 bytes. A failed read
    // returns -1, which max clamps to an empty string.
    got.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::read(reader, got.data(), 65536))));
    ::close(reader);
    EXPECT_NE(got.find("TY  - JOUR"), std::string::npos) << got;
    // The pipe must still be a FIFO, not replaced by a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));

    const std::string target = dir_.Write("target.txt", "old");
    // The relative link must stay a link, and the list must land in target.txt, which it names.
    std::filesystem::create_symlink("target.txt", dir_.File("link.txt"));
    r = Run({"makelist", path_, dir_.File("link.txt")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir_.File("link.txt")));
    EXPECT_NE(ReadBytes(target).find("Adams"), std::string::npos);
    // OwnDevice may return an empty name, and then the device check is skipped.
    if (const std::string device = test::OwnDevice(dir_, test::DeviceKind::Null, "null");
        !device.empty()) {
        EXPECT_EQ(Run({"export", path_, device, "--as", "ris"}).status, 0);
        EXPECT_TRUE(std::filesystem::is_character_file(device));
    }
    // The runner reads the program's standard output through a pipe.
    r = Run({"makelist", path_, "/dev/stdout"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Adams"), std::string::npos) << r.out;

    // The folder and a copy of a format file feed the refusals below; the copy is compared with
    // its source at the end to show it was not written over.
    std::filesystem::create_directory(dir_.File("folder"));
    const std::string format = dir_.File("mine.for");
    std::filesystem::copy_file(CITAVOX_FORMATS_DIR "/apa.for", format);
    const struct {
        std::vector<std::string> args;
        std::string says;
    } refused[] = {
        {{"export", path_, pipe, "--as", "ris"},
         "pipe.ris\" could not be written.\nno program reads"},
        {{"export", path_, dir_.File("nodir/x.ris"), "--as", "ris"},
         "x.ris\" could not be written.\nno file can be made in the folder"},
        {{"makelist", path_, dir_.File("folder") + "/"},
         "folder/\" could not be written.\nit is a folder"},
        {{"export", path_, ".", "--as", "ris"}, "\".\" could not be written.\nit is a folder"},
        {{"makelist", path_, format, "--format", format},
         "would be written over a file the job reads"},
    };
    // args[2] is the output name in every row, so a failure shows which destination was wrongly
    // accepted.
    for (const auto& c : refused) {
        r = Run(c.args);
        EXPECT_EQ(r.status, 1) << c.args[2];
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_EQ(ReadBytes(format), ReadBytes(CITAVOX_FORMATS_DIR "/apa.for"));
}

TEST_F(FileToolCommandsTest, ListSortingSettingIsTheDefaultOrder) {
    // The key is written as "Reference%20sorting". With value 2, the test expects Smith (2001)
    // before Adams (1999), that is, year descending, with no --order given.
    WriteConfig("[Lists]\nReference%20sorting=2\n");
    ASSERT_EQ(Run({"makelist", path_, dir_.File("list.txt"), "--keep-duplicates"}).status, 0);
    EXPECT_NE(ReadBytes(dir_.File("list.txt")).find("Smith"), std::string::npos);
    EXPECT_LT(ReadBytes(dir_.File("list.txt")).find("Smith"),
              ReadBytes(dir_.File("list.txt")).find("Adams"))
        << "year descending";
}

TEST_F(FileToolCommandsTest, BadArgumentsGiveUsageAndClearMessages) {
    // Help and version exit 0, and malformed command lines exit 2. Unknown values of --as exit 1,
    // for export and makelist alike.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"--version"}, 0, "citavox-cli "},
        {{"sort", "--help"}, 0, "sort FILE.ref OUT.ref"},
        {{"compare", "--help"}, 0, "compare NEW.ref FILTER.ref"},
        {{"export", "--help"}, 0, "--as medline|ris|bibtex|csl-json"},
        {{"sort", "only-one.ref"}, 2, "sort FILE.ref"},
        {{"sort", "a.ref", "b.ref", "--order", "sideways"}, 2, "Unknown order"},
        {{"check", "a.ref", "--scope", "everything"}, 2, "Unknown scope"},
        {{"export", "a.ref", "b", "--as", "word"}, 1, "Unknown export layout"},
        {{"makelist", "a.ref", "b", "--as", "word"}, 1, "give text, rtf, latex, docx or odt"},
        {{"makelist", "a.ref", "b", "--tagged", "--current", "1"}, 2, "makelist FILE.ref"},
        {{"compare", "a.ref", "b.ref", "--write", "both", "c.ref"}, 2, "compare NEW.ref"},
    };
    for (const auto& c : cases) {
        const auto r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << r.err;
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
    }
    // A missing input file fails with status 1 and some message, whatever its wording.
    const auto missing = Run({"sort", dir_.File("missing.ref"), dir_.File("o.ref")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(missing.err.empty());
}

} // namespace
} // namespace cvx
