#include "filetools/ReferenceBlocks.h"

#include "refstore/RefArrData.h"
#include "text/StringPrimitives.h"

namespace cvx {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kEmptyLine = "\r\n\r\n";

// The identification line in full: splitting cuts it to the length an identification string may
// have, but a sorted file must not lose what the user stored.
void AppendIdentificationLine(std::string_view bytes, const SplitText& split, std::string& out) {
    if (split.identification.size() < kMaxIdStringLength) {
        out += split.identification;
        return;
    }
    const std::size_t end = bytes.find("\r\n ");
    out += TrimView(JoinSoftBreaks(bytes.substr(0, end)));
}

// Ends the block that begins at `start` of `out`: its trailing blanks removed, one empty line.
void EndBlock(std::size_t start, std::string& out) {
    while (out.size() > start && IsBlank(out.back())) {
        out.pop_back();
    }
    out += kEmptyLine;
}

} // namespace

std::string StoredBlock(std::string_view bytes) {
    std::string block;
    AppendStoredBlock(bytes, block);
    return block;
}

void AppendStoredBlock(std::string_view bytes, std::string& out) {
    const std::size_t start = out.size();
    out += bytes;
    EndBlock(start, out);
}

void AppendSortedBlock(std::string_view bytes, const SplitText& split, bool marked,
                       std::string_view marker, std::string& out) {
    const std::string_view markerWord = TrimView(marker);
    const std::size_t start = out.size();
    out += ' ';
    AppendIdentificationLine(bytes, split, out);
    out += kLineEnd;
    if (marked) {
        out += TrimRightView(split.proper);
        out += kLineEnd;
        if (split.abstractPart.find(markerWord) == std::string::npos) {
            out += marker;
            out += kLineEnd;
        }
        out += split.abstractPart;
    } else {
        std::string_view abstractPart = TrimView(split.abstractPart);
        if (abstractPart.starts_with(markerWord)) {
            abstractPart = TrimView(abstractPart.substr(markerWord.size()));
        }
        out += ' ';
        out += TrimView(split.proper);
        out += kLineEnd;
        out += ' ';
        out += abstractPart;
    }
    EndBlock(start, out);
}

} // namespace cvx
