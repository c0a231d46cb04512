/*
 * Runs the program's "import" and "detect" commands through the CliTest fixture's Run, which
 * returns the exit status, standard output and standard error, and checks the printed counters,
 * the exit codes and the files left behind. The status codes these tests assert are 0 for success,
 * 1 for a refused file or an import that writes nothing, and 2 for a usage error. Tests that read
 * the shared sample files call CITAVOX_SKIP_WITHOUT_SAMPLES first. Tests that build their own
 * input in a TempDir run without them. Where dumps land depends on the settings written by
 * WriteConfig under Home().
 */
#include "CliRunner.h"
#include "support/FileBytes.h"
#include "support/ReferenceText.h"
#include "support/SharedSamples.h"
#include "support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace cvx {
namespace {

using test::TempDir;

class ImportCommandsTest : public testing::CliTest {};

// Each sample is named by appending its path inside the sample folder to this prefix.
const std::string kSamples = test::SamplePath("");

TEST_F(ImportCommandsTest, ImportsAndPrintsTheCounters) {
    CITAVOX_SKIP_WITHOUT_SAMPLES();
    TempDir dir;
    const std::string out = dir.File("out.ref");
    auto r = Run(
        {"import", kSamples + "medline/jabref_MedlinePlainImporterTestMultipleEntries.txt", out});
    ASSERT_EQ(r.status, 0) << r.err;
    // This MEDLINE sample yields 2 written references and 5 dumped records, so the dump file line
    // follows the counters.
    EXPECT_TRUE(r.out.starts_with("Written: 2\nIncomplete: 0\nQuestioned: 0\nDumped: 5\n"
                                  "Error dump file: "))
        << r.out;
    EXPECT_NE(r.out.find("Citavox/dumps/import-errors.dmp"), std::string::npos);

    // A second import onto the same reference file replaces it only when asked to, keeping the
    // old text as the backup.
    const std::string first = test::ReadBytes(out);
    // Without --append or --replace an existing destination is refused with status 1 and a hint
    // naming --replace, and the file keeps its first import's bytes.
    r = Run({"import", kSamples + "ris/asreview_embase.ris", out, "--type", "ris-embase"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--replace"), std::string::npos) << r.err;
    EXPECT_EQ(test::ReadBytes(out), first);
    // With --json the counters come as one JSON line, and dump_file is null because nothing was
    // dumped.
    r = Run({"import", kSamples + "ris/asreview_embase.ris", out, "--json", "--type", "ris-embase",
             "--replace"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"type\": \"ris-embase\", \"written\": 6, \"incomplete\": 0, "
                     "\"questioned\": 0, \"dumped\": 0, \"dump_file\": null}\n");
    // The backup takes the destination's name with .bak, out.ref giving out.bak, and holds the
    // text of the first import.
    EXPECT_EQ(test::ReadBytes(dir.File("out.bak")), first);
}

// A record that would make a reference longer than a reference file can hold for one (a title of
// 70 KB) goes to the dump file whole, with the reason; the file stays readable with the others.
TEST_F(ImportCommandsTest, AReferenceTooLongForAReferenceFileIsDumped) {
    TempDir dir;
    // The first record's title of 70000 bytes is over the 65535-byte limit, while the second is an
    // ordinary record that must still be written.
    const std::string source =
        dir.Write("long.ris", "TY  - JOUR\nAU  - Long, L.\nTI  - " + std::string(70000, 'T') +
                                  "\nJO  - J\nPY  - 2001\nVL  - 1\nSP  - 1\nER  - \n\n"
                                  "TY  - JOUR\nAU  - Short, S.\nTI  - Short\nJO  - J\nPY  - 2002\n"
                                  "VL  - 2\nSP  - 2\nER  - \n");
    const std::string out = dir.File("long.ref");
    auto r = Run({"import", source, out, "--type", "ris", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"written\": 1, \"incomplete\": 0, \"questioned\": 0, \"dumped\": 1"),
              std::string::npos)
        << r.out;
    const std::string dump = test::ReadBytes(Home() + "/Documents/Citavox/dumps/import-errors.dmp");
    EXPECT_NE(dump.find("longer than the 65535 bytes"), std::string::npos) << dump.substr(0, 300);
    // The expected count is 70000 title letters plus the T of "TY" and of "TI". Dumping the second
    // record too would add two more, and a cut record would give fewer.
    EXPECT_EQ(std::count(dump.begin(), dump.end(), 'T'), 70000 + 2)
        << "the whole record (and TY, TI)";
    // The reference file must still list after the long record was left out.
    r = Run({"list", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Short"), std::string::npos) << r.out;
}

// The dumps folder of the settings, the default when none is stored or it is stored blank.
TEST_F(ImportCommandsTest, DumpsGoToTheSettingsDumpsFolder) {
    CITAVOX_SKIP_WITHOUT_SAMPLES();
    TempDir dir;
    const std::string source =
        kSamples + "medline/jabref_MedlinePlainImporterTestMultipleEntries.txt";
    const std::string defaultDump = Home() + "/Documents/Citavox/dumps/import-errors.dmp";
    // The cases are no settings at all, a blank DumpDir and a DumpDir naming a folder. The first
    // two expect the default dump file and the third expects a file in that folder.
    const struct {
        std::string config;
        std::string dumpFile;
    } cases[] = {
        {"", defaultDump},
        {"[Default%20directories]\nDumpDir=\n", defaultDump},
        {"[Default%20directories]\nDumpDir=" + dir.File("mine") + "\n",
         dir.File("mine/import-errors.dmp")},
    };
    for (const auto& c : cases) {
        WriteConfig(c.config);
        // --replace is needed because out.ref is left by the previous case in the loop.
        const auto r = Run({"import", source, dir.File("out.ref"), "--replace"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("Error dump file: " + c.dumpFile), std::string::npos) << r.out;
        // This line of a record that was dumped proves the dump was written at the path that was
        // printed.
        EXPECT_NE(test::ReadBytes(c.dumpFile).find("FED - Some Editor"), std::string::npos)
            << c.dumpFile;
    }
}

TEST_F(ImportCommandsTest, AppendWithACommonLabel) {
    CITAVOX_SKIP_WITHOUT_SAMPLES();
    TempDir dir;
    const std::string out = dir.File("refs.ref");
    // Two references already in the file make the imported one number 3, which the list checks
    // below.
    test::WriteBytes(out, test::NumberedFile(2));
    auto r = Run({"import", kSamples + "wos/jabref_IsiImporterTest1.isi", out, "--append",
                  "--label", "Imported \u03b2"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The label is written on its own line of the reference, with the non-ASCII letter in the
    // file's own escaped form.
    EXPECT_NE(test::ReadBytes(out).find("\r\n Imported #Gb#G\r\n"), std::string::npos);
    r = Run({"list", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Title number 1 Journal of Tests"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("3 C - 2006 Brown"), std::string::npos) << r.out;
}

TEST_F(ImportCommandsTest, ListTypesAndDetect) {
    // --list-types reads no sample, so it is checked before the skip below.
    auto r = Run({"import", "--list-types"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("ris             Reference managers: RIS\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("medline         NCBI: PubMed (MEDLINE tagged)\n"), std::string::npos);

    CITAVOX_SKIP_WITHOUT_SAMPLES();
    r = Run({"detect", kSamples + "wos/wosfile_wos_plaintext.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "wos\n");
    // A tab-delimited export is not recognised, so detect fails with status 1.
    r = Run({"detect", kSamples + "wos/uvt_savedrecs_tab-delimited.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("was not recognised"), std::string::npos);
}

TEST_F(ImportCommandsTest, WrongArgumentsAndFiles) {
    CITAVOX_SKIP_WITHOUT_SAMPLES();
    TempDir dir;
    const std::string out = dir.File("out.ref");
    // Usage mistakes give status 2, such as a missing destination, an unknown option, --type
    // without a value, detect without a file, or --append with --replace. Problems with the files
    // themselves give status 1.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string errorPart;
    } cases[] = {
        {{"import", kSamples + "ris/asreview_embase.ris"}, 2, "Usage"},
        {{"import", "a", "b", "--bogus"}, 2, "Usage"},
        {{"import", "a", "b", "--type"}, 2, "Usage"},
        {{"detect"}, 2, "Usage"},
        {{"import", kSamples + "ris/asreview_embase.ris", out, "--type", "nope"},
         1,
         "Unknown source type \"nope\""},
        {{"import", dir.File("missing.ris"), out}, 1, "cannot be read"},
        {{"import", dir.File("missing.ris"), out, "--type", "ris"}, 1, "cannot be read"},
        {{"import", kSamples + "wos/uvt_savedrecs_tab-delimited.txt", out},
         1,
         "was not recognised"},
        {{"import", kSamples + "ris/asreview_embase.ris", dir.File("no-dir/out.ref")},
         1,
         "cannot be written"},
        {{"import", kSamples + "ovid/jabref_OvidImporterTest1.txt", out, "--type", "ris"},
         1,
         "No reference of this source type was found"},
        {{"import", "/dev/zero", out}, 1, "is not a regular file"},
        {{"import", "/dev/zero", out, "--type", "ris"}, 1, "is not a regular file"},
        {{"detect", "/dev/zero"}, 1, "is not a regular file"},
        {{"import", kSamples + "ris/asreview_embase.ris", out, "--append", "--replace"},
         2,
         "Usage"},
    };
    for (const Case& c : cases) {
        const auto r = Run(c.args);
        // The command name is printed so that a failing case can be told apart from the others.
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << r.err;
        EXPECT_NE(r.err.find(c.errorPart), std::string::npos) << r.err;
    }
}

// Every reference was dumped (a record without a title is): nothing was written, which is a
// failure (status 1) with the counters.
TEST_F(ImportCommandsTest, NothingWrittenIsAFailure) {
    TempDir dir;
    // A refer record with no %T line has no title, so its only reference is dumped.
    const std::string source =
        dir.Write("untitled.enw", "%0 Journal Article\n%A Smith, J\n%D 2001\n\n");
    const std::string out = dir.File("out.ref");
    const auto r = Run({"import", source, out, "--type", "refer"});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("Written: 0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Dumped: 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("No reference was written"), std::string::npos) << r.err;
    // When nothing was written, no reference file is created at all.
    EXPECT_FALSE(std::filesystem::exists(out));
}

// The download itself, by its name, a link or a hard link, is never the destination.
TEST_F(ImportCommandsTest, TheDownloadIsNeverOverwritten) {
    TempDir dir;
    const std::string ris = "TY  - JOUR\nTI  - A title\nAU  - Smith, J\nJO  - Nature\n"
                            "PY  - 2001\nVL  - 1\nSP  - 1\nER  -\n";
    const std::string source = dir.Write("refs.ris", ris);
    // The symlink and the hard link reach the same download under other names, so a comparison of
    // names alone would not catch them.
    std::filesystem::create_symlink(source, dir.File("link.ref"));
    std::filesystem::create_hard_link(source, dir.File("hard.ref"));
    // Three destinations times two modes give six runs, and each must be refused.
    for (const std::string& destination : {source, dir.File("link.ref"), dir.File("hard.ref")}) {
        for (const char* mode : {"--append", "--replace"}) {
            const auto r = Run({"import", source, destination, "--type", "ris", mode});
            EXPECT_EQ(r.status, 1) << destination;
            EXPECT_NE(r.err.find("is the download itself"), std::string::npos) << r.err;
        }
    }
    EXPECT_EQ(test::ReadBytes(source), ris);
}

} // namespace
} // namespace cvx
