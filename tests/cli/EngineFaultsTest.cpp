// Wrong results the engines once gave, each shown by a small file of our own and the commands a
// user runs on it: duplicates, the indexed search, the structure check, export and import.

#include "CliRunner.h"
#include "support/FileBytes.h"
#include "support/ReferenceText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <utility>

namespace cvx {
namespace {

using test::JournalBlock;
using test::ReadBytes;
using test::TempDir;

// A change another program makes to a file of the case between two commands.
using Change = std::function<void(const TempDir& dir)>;

// One step of a case: a command of citavox-cli, whose arguments (and output) name the case's files
// as "@name", with what it must print and what its files must hold afterwards; or a change of a
// file.
struct Step {
    // The command line after the program's name; an element that begins with '@' is replaced by
    // the path of that file in the case's folder before the run, so "@in.ref" becomes
    // dir.File("in.ref"). It stays empty in a step made by Meanwhile.
    std::vector<std::string> args;
    // The exit status the command must give; it stays 0 unless Fails sets it to 1.
    int status = 0;
    // Left unset, the output is not compared at all. When set, only its first "@name" is turned
    // into a path, and that name must end at a double quote (see the test body).
    std::optional<std::string> out;                       // the whole standard output
    // Left empty, it matches any standard error, because finding an empty string always succeeds
    // at position 0.
    std::string err;                                      // a part of the standard error
    // Each pair is checked after the command by searching the file's bytes, so the text may stand
    // anywhere in it, line ends included.
    std::vector<std::pair<std::string, std::string>> has; // a file and a text it holds
    // Each text must occur nowhere in the named file after the command.
    std::vector<std::pair<std::string, std::string>> lacks;
    // When set, the step only runs this change and skips the command and every check.
    Change change;

    // These builders take the Step as an rvalue and move it back out, so they chain only on the
    // temporary that Cli returns: Cli({...}).Prints(a).Has(f, t).
    Step Prints(std::string text) && {
        out = std::move(text);
        return std::move(*this);
    }
    // Sets the exit status to 1 as well, so a refusal is checked by its status and its message
    // together.
    Step Fails(std::string message) && {
        status = 1;
        err = std::move(message);
        return std::move(*this);
    }
    // Keeps status 0 but still requires the message on standard error, as a warning is checked.
    Step Says(std::string message) && {
        err = std::move(message);
        return std::move(*this);
    }
    Step Has(std::string file, std::string text) && {
        has.emplace_back(std::move(file), std::move(text));
        return std::move(*this);
    }
    Step Lacks(std::string file, std::string text) && {
        lacks.emplace_back(std::move(file), std::move(text));
        return std::move(*this);
    }
};

// Builds a command step that expects status 0, compares no output and checks no file.
Step Cli(std::vector<std::string> args) {
    Step step;
    step.args = std::move(args);
    return step;
}

// Builds a step that only changes files; its args stay empty and are never run.
Step Meanwhile(Change change) {
    Step step;
    step.change = std::move(change);
    return step;
}

// One parameter of the suite. The files (name, bytes) are written into a fresh folder before the
// first step, and the steps then run in order. A later step may read what an earlier one wrote, as
// the second sort reads marked.ref.
struct Case {
    std::string why;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<Step> steps;
};

// Lets googletest name a failing parameter by its why text instead of dumping the whole struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.why;
}

// A chapter without its publisher line (only the city is left): it cannot be parsed.
const std::string kRuinedChapter = " Id\r\n Smith, J.\r\n A title.\r\n 1990 pp 5-9\r\n E: Book.\r\n"
                                   " Jones, K.\r\n (Berlin)\r\n\r\n";

// A JSON line of `sort --json`.
std::string Sorted(int written, int duplicates) {
    // For example Sorted(2, 1) gives {"written": 2, "duplicates": 1, "deleted": 0, "unparsed": []}
    // and a line end. It fits only runs in which nothing was deleted and every reference parsed.
    return "{\"written\": " + std::to_string(written) +
           ", \"duplicates\": " + std::to_string(duplicates) +
           ", \"deleted\": 0, \"unparsed\": []}\n";
}

// Replaces `from` by `to` (of the same length) in the file in place and gives it back its
// modification time, as a tool that restores times does.
Change EditInPlace(std::string name, std::string from, std::string to) {
    // The lambda captures by value, so it keeps its own copies of the names and texts after
    // EditInPlace returns.
    return [=](const TempDir& dir) {
        const std::string path = dir.File(name);
        // The time is read before the write, because the write would change it.
        const auto time = std::filesystem::last_write_time(path);
        std::string bytes = ReadBytes(path);
        // from must occur in the file. Since to has the same length, the file's size does not
        // change either.
        bytes.replace(bytes.find(from), from.size(), to);
        test::WriteBytes(path, bytes);
        // With size and time both as before, only the text itself can show that the index is
        // stale.
        std::filesystem::last_write_time(path, time);
    };
}

// Unlike EditInPlace, the file grows and its time is left as the write sets it.
Change Append(std::string name, std::string text) {
    return [=](const TempDir& dir) {
        test::WriteBytes(dir.File(name), ReadBytes(dir.File(name)) + text);
    };
}

// The three titles are built so that a phrase search differs from a search for both words. Only P2
// holds "Heart failure" in that order, P1 holds both words apart, and P3 holds only "Hearts". So
// TI(heart failure) must give 2, and "heart " with its blank gives 1 and 2.
const std::string kPhrases =
    JournalBlock("P1", "Smith, P. Jones, K.", "Failure of the heart and lungs.", "1990 (1) pp 1",
                 "Lancet") +
    JournalBlock("P2", "Brown, J.", "Heart failure in the elderly.", "1991 (2) pp 2", "Lancet") +
    JournalBlock("P3", "Smith, J.", "Hearts and minds.", "1992 (3) pp 3", "Lancet");

// The export case expects A1 to be exported with the journal "Age" and A2 as "Clin Sci". Once the
// "Ignore database" setting is set, A2 is exported as "Clinical Science", the name as stored.
const std::string kAmbiguousJournal =
    JournalBlock("A1", "Smith, J.", "Ageing.", "1990 (12) pp 5-9", "Age") +
    JournalBlock("A2", "Smith, J.", "A clinical paper.", "1991 (3) pp 7", "Clinical Science");

// Each element becomes one instance of GivesTheRightResult, and its why is the name shown when it
// fails.
const Case kCases[] = {
    {"papers in press (no year, volume or page) are no duplicates of each other",
     {{"in.ref", JournalBlock("P1", "Smith, J.", "Gene therapy.", "In press", "Nature") +
                     JournalBlock("P2", "Smith, J.", "Heart failure.", "In press", "Nature")}},
     {Cli({"sort", "@in.ref", "@out.ref", "--json"}).Prints(Sorted(2, 0)),
      Cli({"order", "@in.ref", "--json"})
          .Prints("{\"references\": 2, \"duplicates\": [], \"tagged\": false}\n"),
      Cli({"makelist", "@in.ref", "@list.txt"})
          .Has("list.txt", "Gene therapy")
          .Has("list.txt", "Heart failure")}},
    {"the duplicate marker does not make a twin the longer block",
     {{"in.ref", JournalBlock("A", "Smith, J.", "Title.", "1990 (12) pp 5-19", "Nature") +
                     JournalBlock("B", "Smith, J.", "Title.", "1990 (12) pp 5-9", "Nature")}},
     {Cli({"sort", "@in.ref", "@marked.ref", "--duplicates", "mark", "--json"})
          .Prints(Sorted(2, 1)),
      Cli({"sort", "@marked.ref", "@out.ref", "--json"})
          .Prints(Sorted(1, 1))
          .Has("out.ref", "pp 5-19")
          .Lacks("out.ref", "pp 5-9\r\n")}},
    {"in the original order only neighbours in the file are duplicates",
     {{"in.ref", JournalBlock("S1", "Smith, J.", "Title.", "1990 (12) pp 5", "Nature") +
                     JournalBlock("J", "Jones, K.", "Other.", "1985 (3) pp 1", "Cell") +
                     JournalBlock("S2", "Smith, J.", "Title.", "1990 (12) pp 5", "Nature")}},
     {Cli({"sort", "@in.ref", "@out.ref", "--order", "original", "--json"}).Prints(Sorted(3, 0)),
      Cli({"sort", "@in.ref", "@out.ref", "--order", "author", "--replace", "--json"})
          .Prints(Sorted(2, 1)),
      Cli({"makelist", "@in.ref", "@list.txt", "--order", "original", "--json"})
          .Prints("{\"entries\": 3, \"duplicates\": 0, \"output\": \"@list.txt\"}\n")}},
    {"with \"Duplicate account\" twins by other authors are found whoever sorts between them",
     {{"in.ref", JournalBlock("A", "Adams, K.", "Title.", "1990 (12) pp 5", "Nature") +
                     JournalBlock("B", "Brown, K.", "Other.", "1985 (1) pp 1", "Cell") +
                     JournalBlock("C", "Clark, K.", "Title.", "1990 (12) pp 5", "Nature")}},
     {Cli({"settings", "set", "Sorts", "Duplicate account", "1"}),
      Cli({"order", "@in.ref", "--json"})
          .Prints("{\"references\": 3, \"duplicates\": [3], \"tagged\": false}\n"),
      Cli({"sort", "@in.ref", "@out.ref", "--json"}).Prints(Sorted(2, 1))}},
    {"an order that sorts another reference between two twins still finds them",
     {{"in.ref",
       JournalBlock("S1", "Smith, J.", "Title.", "1990 (12) pp 5", "Nature", "A long comment.") +
           JournalBlock("J", "Jones, K.", "Title.", "1990 (12) pp 5", "Nature", "Comment.") +
           JournalBlock("S2", "Smith, J.", "Title.", "1990 (12) pp 5", "Nature")}},
     {Cli({"sort", "@in.ref", "@out.ref", "--order", "year-journal", "--json"})
          .Prints(Sorted(2, 1)),
      Cli({"makelist", "@in.ref", "@list.txt", "--order", "journal", "--json"})
          .Prints("{\"entries\": 2, \"duplicates\": 1, \"output\": \"@list.txt\"}\n")}},
    {"references that cannot be parsed are duplicates and common by their text",
     {{"in.ref", kRuinedChapter + JournalBlock("X", "Adams, K.", "Title.", "1999 (1) pp 1", "J") +
                     kRuinedChapter},
      {"new.ref", kRuinedChapter}},
     {Cli({"order", "@in.ref", "--json"})
          .Prints("{\"references\": 3, \"duplicates\": [3], \"tagged\": false}\n"),
      Cli({"sort", "@in.ref", "@out.ref", "--json"})
          .Prints("{\"written\": 2, \"duplicates\": 1, \"deleted\": 0, \"unparsed\": [1, 3]}\n"),
      Cli({"compare", "@new.ref", "@in.ref", "--json"})
          .Prints("{\"common\": 1, \"unique\": 0}\n")}},
    {"an indexed search reads a phrase as the scanning search does",
     {{"in.ref", kPhrases}},
     {Cli({"index", "@in.ref", "--fields", "au,ti,text"}),
      Cli({"search", "@in.ref", "TI(heart failure)", "--indexed"}).Prints("2\n"),
      Cli({"search", "@in.ref", "TI(heart failure)"}).Prints("2\n"),
      Cli({"search", "@in.ref", "AU(smith j)", "--indexed"}).Prints(""),
      Cli({"search", "@in.ref", "AU(smith, p)", "--indexed"}).Prints("1\n"),
      Cli({"search", "@in.ref", "heart failure", "--indexed"}).Prints("2\n"),
      // A term that ends in a blank is a whole word: no "Hearts".
      Cli({"search", "@in.ref", "TI(\"heart \")", "--indexed"}).Prints("1\n2\n"),
      Cli({"search", "@in.ref", "TI(\"heart \")"}).Prints("1\n2\n")}},
    {"an index is not used for a text changed in place with its old time",
     {{"in.ref", kPhrases}},
     {Cli({"index", "@in.ref"}), Cli({"search", "@in.ref", "minds", "--indexed"}).Prints("3\n"),
      Meanwhile(EditInPlace("in.ref", "minds", "mines")),
      Cli({"search", "@in.ref", "minds", "--indexed", "--tag"}).Fails("out of date")}},
    {"an indexed search says when the file grew since its index was built",
     {{"in.ref", kPhrases}},
     {Cli({"index", "@in.ref"}),
      Meanwhile(
          Append("in.ref", JournalBlock("P4", "Nguyen, D.", "Heart.", "1993 (4) pp 4", "Lancet"))),
      Cli({"search", "@in.ref", "heart", "--indexed"})
          .Prints("1\n2\n3\n")
          .Says("covers only the first 3 of its 4 references")}},
    {"a reference that cannot be parsed breaks only the rules of its missing fields",
     {{"in.ref", kRuinedChapter}},
     {Cli({"check", "@in.ref", "--scope", "year", "--json"}).Prints("{\"faulty\": []}\n"),
      Cli({"check", "@in.ref", "--scope", "names", "--json"}).Prints("{\"faulty\": []}\n"),
      Cli({"check", "@in.ref", "--scope", "journals", "--json"}).Prints("{\"faulty\": []}\n"),
      Cli({"check", "@in.ref", "--scope", "source", "--json"}).Prints("{\"faulty\": [1]}\n"),
      Cli({"check", "@in.ref", "--json"}).Prints("{\"faulty\": [1]}\n")}},
    {"the MEDLINE export names a journal by its own abbreviation or as stored",
     {{"in.ref", kAmbiguousJournal}},
     {Cli({"export", "@in.ref", "@out.txt", "--as", "medline"})
          .Has("out.txt", "SO  - Age 1990;12:5-9\r\n")
          .Has("out.txt", "TA  - Age\r\n")
          .Has("out.txt", "SO  - Clin Sci 1991;3:7\r\n"),
      Cli({"settings", "set", "Journal names", "Ignore database", "1"}),
      Cli({"export", "@in.ref", "@out.txt", "--as", "medline"})
          .Has("out.txt", "SO  - Clinical Science 1991;3:7\r\n")}},
    {"the export header counts the references as the records number them",
     {{"in.ref", JournalBlock("A", "Smith, J.", "One.", "1990 (1) pp 1", "Nature") +
                     JournalBlock("B", "Jones, K.", "Two.", "1991 (2) pp 2", "Nature") +
                     JournalBlock("C", "Brown, L.", "Three.", "1992 (3) pp 3", "Nature")}},
     {Cli({"delete", "@in.ref", "2"}), Cli({"export", "@in.ref", "@out.ris", "--as", "ris"})
                                           .Has("out.ris", "  |  Refs: 3\r\n")
                                           .Has("out.ris", "M1  - Ref #3 of 3 in in.ref\r\n")}},
    {"a short download in a Chinese code page is questioned, not read as code page 1252",
     {{"in.bib", "@article{wang2019,\n  author = {\xCD\xF5\xB7\xBC and \xC1\xF5\xD1\xF3},\n"
                 "  title = {A study of rice},\n  journal = {\xBF\xC6\xD1\xA7},\n"
                 "  year = {2019},\n  volume = {12},\n  pages = {5--9}\n}\n"}},
     {Cli({"import", "@in.bib", "@out.ref", "--type", "bibtex", "--json"})
          .Prints("{\"type\": \"bibtex\", \"written\": 1, \"incomplete\": 0, \"questioned\": 1, "
                  "\"dumped\": 0, \"dump_file\": null}\n")
          .Has("out.ref", "???")
          .Lacks("out.ref", "\xCD\xF5")
          .Lacks("out.ref", "\xBF\xC6")}},
};

// CliTest supplies Run, and WithParamInterface supplies GetParam, which hands each instance one
// element of kCases.
class EngineFaultsTest : public testing::CliTest, public ::testing::WithParamInterface<Case> {};

TEST_P(EngineFaultsTest, GivesTheRightResult) {
    const Case& c = GetParam();
    // A new folder per case keeps the files of one case from reaching the next.
    TempDir dir;
    for (const auto& [name, bytes] : c.files) {
        dir.Write(name, bytes);
    }
    for (const Step& step : c.steps) {
        // A change step has no command, so every check below is skipped for it.
        if (step.change) {
            step.change(dir);
            continue;
        }
        std::vector<std::string> args;
        std::string shown;
        for (const std::string& a : step.args) {
            // shown keeps the "@name" form, so a trace reads "sort @in.ref @out.ref --json "
            // rather than the long temporary paths.
            args.push_back(a.starts_with('@') ? dir.File(a.substr(1)) : a);
            shown += a + " ";
        }
        // Adds the command to every failure reported in this pass of the loop.
        SCOPED_TRACE(shown);
        const testing::CliResult r = Run(args);
        // ASSERT rather than EXPECT ends the case at a wrong status, because later steps rely on
        // the files this one should have written.
        ASSERT_EQ(r.status, step.status) << r.err;
        if (step.out) {
            std::string expected = *step.out;
            // Only the first '@' is replaced, up to the next '"'. For example "\"output\":
            // \"@list.txt\"" becomes the full path of list.txt, which is how the command prints
            // it.
            if (const std::size_t at = expected.find('@'); at != std::string::npos) {
                const std::size_t end = expected.find('"', at);
                expected.replace(at, end - at, dir.File(expected.substr(at + 1, end - at - 1)));
            }
            EXPECT_EQ(r.out, expected);
        }
        // Runs for every command step; with the default empty err it always passes.
        EXPECT_NE(r.err.find(step.err), std::string::npos) << r.err;
        for (const auto& [name, text] : step.has) {
            // Each file is read again for each pair, so a file the command should have made but
            // did not gives an empty read and fails the find.
            EXPECT_NE(ReadBytes(dir.File(name)).find(text), std::string::npos)
                << name << ": " << text;
        }
        for (const auto& [name, text] : step.lacks) {
            EXPECT_EQ(ReadBytes(dir.File(name)).find(text), std::string::npos)
                << name << ": " << text;
        }
    }
}

// Instantiates the test once per element of kCases, in array order.
INSTANTIATE_TEST_SUITE_P(Cases, EngineFaultsTest, ::testing::ValuesIn(kCases));

} // namespace
} // namespace cvx
