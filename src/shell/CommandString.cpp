/*
 * Turns the command strings the program receives into requests: a file to open at a position, or a
 * page of another program. CommandsOfStart first decides how the start arguments form commands.
 * ParseCommandString then reads each command, passing text marked as coming from another program
 * to FromProgram and the rest to OpenFile with any '<#n#>' position. RecentEntryName cuts a
 * command down to its file name, and the two Names tests check its extension.
 */
#include "shell/CommandString.h"

#include "text/FileNames.h"
#include "text/StringPrimitives.h"

#include <algorithm>
#include <optional>

namespace cvx {

namespace {

// Marks a command sent by another program; the text before it is that program's command line.
constexpr std::string_view kFromProgram = "<#-1#>";
constexpr std::string_view kOwnProgram = "CITAVOX.EXE";

// Program names are compared upper-cased in ASCII; the string itself keeps its case, and bytes of
// UTF-8 names stay as they are.
std::string UpperAscii(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    return upper;
}

// A valid decimal number n stands for position n - 1; anything else, and a negative result, for 0.
int PositionOf(std::string_view number) {
    const std::string trimmed = TrimBlanks(number);
    const std::optional<int> n = trimmed.empty() ? std::nullopt : ParseInt(trimmed, true);
    return n && *n > 1 ? *n - 1 : 0;
}

CommandRequest OpenFile(std::string_view file, int position) {
    CommandRequest r;
    // A file name that is blank after trimming makes the request Nothing, whatever the position.
    r.file = TrimBlanks(file);
    r.kind = r.file.empty() ? CommandRequest::Kind::Nothing : CommandRequest::Kind::OpenFile;
    r.position = position;
    return r;
}

// The text before "<#-1#>": another program asks for one of its pages, or for a reference file
// with the reference number at its end ("CITAVOX.EXE c:\refs\a.ref 12").
CommandRequest FromProgram(std::string_view text) {
    const std::string upper = UpperAscii(text);
    CommandRequest r;
    // The checks run in this order, and a name anywhere in the text decides; for the document
    // page, the text after the name, trimmed, is the document.
    if (upper.find("ZEROREV.EXE") != std::string::npos) {
        r.kind = CommandRequest::Kind::ToolsListPage;
        return r;
    }
    if (const std::size_t at = upper.find("ZOZIZO.EXE"); at != std::string::npos) {
        r.kind = CommandRequest::Kind::ToolsDocumentPage;
        r.document = TrimBlanks(text.substr(at + std::string_view("ZOZIZO.EXE").size()));
        return r;
    }
    // The program's own name with nothing else returns a default request.
    if (upper == kOwnProgram) {
        return r;
    }
    const std::size_t own = upper.find(kOwnProgram);
    // Text without the program's own name is taken whole as a file to open at position 0.
    if (own == std::string::npos) {
        return OpenFile(text, 0);
    }
    const std::string rest = TrimBlanks(text.substr(own + kOwnProgram.size()));
    std::size_t digits = rest.size();
    while (digits > 0 && IsDigit(rest[digits - 1])) {
        --digits;
    }
    // For 'c:\refs\a.ref 12' after the name, digits stops at 14 and the blank before it is at 13,
    // so the file is 'c:\refs\a.ref' and the position 11. With no trailing digits the whole rest
    // is the file; with nothing but digits the file is empty.
    const std::size_t blank = rest.find_last_of(' ', digits == 0 ? 0 : digits - 1);
    const std::string number = rest.substr(digits);
    const std::string file =
        number.empty() ? rest : rest.substr(0, blank == std::string::npos ? 0 : blank);
    return OpenFile(file, PositionOf(number));
}

} // namespace

std::vector<std::string> CommandsOfStart(const std::vector<std::string>& arguments,
                                         const std::function<bool(const std::string&)>& namesFile) {
    // Several arguments that each name a file become separate commands; a single argument, or any
    // that names no file, joins all into one line with blanks, so 'c:\my' and 'refs.ref' give
    // 'c:\my refs.ref'.
    if (arguments.size() > 1 && std::all_of(arguments.begin(), arguments.end(), namesFile)) {
        return arguments;
    }
    std::string line;
    for (const std::string& a : arguments) {
        line += " " + a;
    }
    line = TrimBlanks(line);
    if (line.empty()) {
        return {};
    }
    return {line};
}

CommandRequest ParseCommandString(std::string_view command) {
    // This marker is checked before the '<#n#>' form.
    if (const std::size_t from = command.find(kFromProgram); from != std::string_view::npos) {
        return FromProgram(TrimView(command.substr(0, from)));
    }
    const std::size_t open = command.find("<#");
    // 'a.ref<#12#>' opens a.ref at position 11; a '<#' without a later '#>' leaves the whole
    // command as the file name, at position 0.
    const std::size_t close = open == std::string_view::npos ? open : command.find("#>", open + 2);
    if (close == std::string_view::npos) {
        return OpenFile(command, 0);
    }
    return OpenFile(command.substr(0, open),
                    PositionOf(command.substr(open + 2, close - open - 2)));
}

// Cuts '<#' and all after it when a '#>' follows. If the string begins with the program's own
// name, it drops that name and the last blank-separated word, so 'name c:\a.ref 12' gives
// 'c:\a.ref', and the name alone gives an empty string.
std::string RecentEntryName(std::string_view command) {
    std::string name(command);
    if (const std::size_t open = name.find("<#");
        open != std::string::npos && name.find("#>", open + 2) != std::string::npos) {
        name.erase(open);
    }
    if (UpperAscii(name.substr(0, kOwnProgram.size())) == kOwnProgram) {
        name = TrimBlanks(std::string_view(name).substr(kOwnProgram.size()));
        const std::size_t blank = name.find_last_of(' ');
        name.erase(blank == std::string::npos ? 0 : blank);
    }
    return TrimBlanks(name);
}

// Compares the extension of the trimmed command upper-cased, so '.for' and '.For' both match.
bool NamesFormatFile(std::string_view command) {
    return UpperAscii(ExtOf(TrimView(command))) == "FOR";
}

bool NamesReferenceFile(std::string_view command) {
    return UpperAscii(ExtOf(TrimView(command))) == "REF";
}

} // namespace cvx
