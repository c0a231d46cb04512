#include "vorodud/FileRecognition.h"

#include "text/Catalogue.h"
#include "text/FileNames.h"
#include "vorodud/SourceDetection.h"
#include "vorodud/Vorodud.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <string_view>

namespace cvx::vorodud {

namespace {

// Enough of a file to tell its kind by: a reference file's first block, a binary file's NUL.
constexpr std::size_t kHeadBytes = std::size_t{64} * 1024;

// The kinds of files the completion reads, by their extensions (lower case).
constexpr std::array<std::string_view, 8> kManuscriptExtensions = {"rtf", "tex", "latex", "docx",
                                                                   "odt", "doc", "wpd",   "wp"};

std::string LowerExtension(const std::string& path) {
    std::string ext = WholeExtOf(path);
    if (!ext.empty() && ext.front() == '.') {
        ext.erase(0, 1);
    }
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// A reference text: its first line that is not empty begins with a blank (the identification
// line of the first reference), and its lines are text.
bool LooksLikeReferenceText(std::string_view head) {
    std::size_t at = head.find_first_not_of("\r\n");
    return at != std::string_view::npos && head[at] == ' ' &&
           head.find('\0') == std::string_view::npos;
}

RecognisedFile Said(FileNature nature, std::string message) {
    RecognisedFile r;
    r.nature = nature;
    r.message = std::move(message);
    return r;
}

} // namespace

RecognisedFile RecogniseFile(const std::string& path) {
    const std::string shown = DisplayPath(path);
    if (!SourceReadable(path) || !SourceRegular(path)) {
        return Said(FileNature::Unreadable, Msg(msg::FileOpen::NoSuchFile, shown));
    }
    std::ifstream in(path, std::ios::binary);
    std::string head(kHeadBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    if (head.size() < 3) {
        return Said(FileNature::Empty, Msg(msg::FileNature::EmptyFile, shown));
    }
    if (LooksLikeReferenceText(head)) {
        RecognisedFile r;
        r.nature = FileNature::ReferenceFile;
        return r;
    }
    const std::string ext = LowerExtension(path);
    if (std::find(kManuscriptExtensions.begin(), kManuscriptExtensions.end(), ext) !=
        kManuscriptExtensions.end()) {
        return Said(FileNature::Manuscript, Msg(msg::FileNature::ManuscriptFile, shown));
    }
    if (head.find('\0') != std::string::npos) {
        return Said(FileNature::Binary, Msg(msg::FileNature::BinaryFile, shown));
    }
    if (const int type = DetectSourceType(path); type != 0) {
        RecognisedFile r = Said(FileNature::Download, Msg(msg::FileNature::DownloadFile, shown,
                                                          Vorodud().TypeName(type)));
        r.type = type;
        return r;
    }
    return Said(FileNature::Unknown, Msg(msg::FileNature::UnknownText, shown));
}

} // namespace cvx::vorodud
