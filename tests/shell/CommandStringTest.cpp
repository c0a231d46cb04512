// The command strings of the desktop program: file names with reference requests, calls from
// other programs, and the names they leave in the recent-files list.

#include "shell/CommandString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cvx {
namespace {

using Kind = CommandRequest::Kind;

// One table row: the command string, then the expected kind, file and zero-based position.
struct CommandCase {
    std::string command;
    Kind kind;
    std::string file;
    int position;
};

// The number between the markers is one-based and is returned zero-based, so 12 gives 11; spaces
// inside the markers are allowed. A non-number, zero, a negative value or an empty request all
// give 0. Blank input gives Nothing.
TEST(CommandString, ParsesFileNamesAndReferenceRequests) {
    const CommandCase cases[] = {
        {"refs.ref", Kind::OpenFile, "refs.ref", 0},
        {"  /home/u/my refs.ref  ", Kind::OpenFile, "/home/u/my refs.ref", 0},
        {"refs.ref <#12#>", Kind::OpenFile, "refs.ref", 11},
        {"refs.ref <# 12 #>", Kind::OpenFile, "refs.ref", 11},
        {"refs.ref <#x#>", Kind::OpenFile, "refs.ref", 0},
        {"refs.ref <#0#>", Kind::OpenFile, "refs.ref", 0},
        {"refs.ref <#-5#>", Kind::OpenFile, "refs.ref", 0},
        {"refs.ref <##>", Kind::OpenFile, "refs.ref", 0},
        // Without the closing marker the whole string is the name.
        {"refs.ref <#12", Kind::OpenFile, "refs.ref <#12", 0},
        {"", Kind::Nothing, "", 0},
        {"   ", Kind::Nothing, "", 0},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.command);
        const CommandRequest r = ParseCommandString(c.command);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.file, c.file);
        EXPECT_EQ(r.position, c.position);
    }
}

// A "<#-1#>" suffix marks a call from another program, and the program name, with any path and in
// any case, decides the request. A file name followed by a number opens that file at the number
// minus one: "7" gives 6, "1" gives 0. A program name alone with no file gives Nothing.
TEST(CommandString, ParsesCallsFromOtherPrograms) {
    const CommandCase cases[] = {
        {"ZEROREV.EXE <#-1#>", Kind::ToolsListPage, "", 0},
        {"c:\\prog\\zerorev.exe<#-1#>", Kind::ToolsListPage, "", 0},
        {"CITAVOX.EXE <#-1#>", Kind::Nothing, "", 0},
        {"CITAVOX.EXE /data/refs.ref 7 <#-1#>", Kind::OpenFile, "/data/refs.ref", 6},
        {"citavox.exe /data/my refs.ref 1<#-1#>", Kind::OpenFile, "/data/my refs.ref", 0},
        {"/data/refs.ref <#-1#>", Kind::OpenFile, "/data/refs.ref", 0},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.command);
        const CommandRequest r = ParseCommandString(c.command);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.file, c.file);
        EXPECT_EQ(r.position, c.position);
    }
    // For a document page, the name goes into document, not file.
    const CommandRequest document = ParseCommandString("ZOZIZO.EXE  paper.rtf <#-1#>");
    EXPECT_EQ(document.kind, Kind::ToolsDocumentPage);
    EXPECT_EQ(document.document, "paper.rtf");
}

// The marker, the program name, the trailing number and surrounding spaces are all dropped. A
// marker that is not closed is kept as part of the name.
TEST(CommandString, RecentEntryDropsRequestAndProgramName) {
    EXPECT_EQ(RecentEntryName("refs.ref <#12#>"), "refs.ref");
    EXPECT_EQ(RecentEntryName("refs.ref <#12"), "refs.ref <#12");
    EXPECT_EQ(RecentEntryName("CITAVOX.EXE /data/refs.ref 7"), "/data/refs.ref");
    EXPECT_EQ(RecentEntryName("  /data/refs.ref "), "/data/refs.ref");
}

// A "<#...#>" argument joins the arguments before it into one command, separated by single spaces.
// Blank arguments are dropped.
TEST(CommandString, ArgumentsMakeCommandsAndFileKindsAreTold) {
    const auto isFile = [](const std::string& a) { return a.ends_with(".ref"); };
    using Commands = std::vector<std::string>;
    // Files named one by one open one by one.
    EXPECT_EQ(CommandsOfStart({"/a/x.ref", "/b/y y.ref"}, isFile),
              (Commands{"/a/x.ref", "/b/y y.ref"}));
    // A request for a reference belongs to the file before it.
    EXPECT_EQ(CommandsOfStart({"refs.ref", "<#12#>"}, isFile), Commands{"refs.ref <#12#>"});
    EXPECT_EQ(CommandsOfStart({"ZOZIZO.EXE", "paper.rtf", "<#-1#>"}, isFile),
              Commands{"ZOZIZO.EXE paper.rtf <#-1#>"});
    EXPECT_EQ(CommandsOfStart({"  "}, isFile), Commands{});
    EXPECT_EQ(CommandsOfStart({}, isFile), Commands{});
    // Extension checks ignore case and surrounding spaces and look only at the end of the name, so
    // "a.ref/b" is not a reference file.
    EXPECT_TRUE(NamesFormatFile(" style.FOR "));
    EXPECT_FALSE(NamesFormatFile("refs.ref"));
    EXPECT_TRUE(NamesReferenceFile("a/b.Ref"));
    EXPECT_FALSE(NamesReferenceFile("a.ref/b"));
}

} // namespace
} // namespace cvx
