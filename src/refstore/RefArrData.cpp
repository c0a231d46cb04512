/*
 * Converts between the text of a reference block and its fields, and checks those fields.
 * SplitReferenceText joins soft wraps and cuts a block into the identification line, the proper
 * part and the abstract part. The proper part holds the fixed lines for the guessed kind of
 * reference. ParseReference reads authors, title, year line, source line and publisher from the
 * proper part. It also takes the labelled address and translated-title lines out of the comments,
 * marking the result ruined or suspect. ComposeReferenceText writes fields back in the same line
 * layout, and ReferenceFormatFaulty and JournalNameSuspect hold the formal checks.
 */
#include "refstore/RefArrData.h"

#include "journals/JournalLookup.h"
#include "text/AuthorNames.h"
#include "text/CaseMapping.h"
#include "text/StringPrimitives.h"

#include <algorithm>
#include <vector>

namespace cvx {

namespace {

// The blank belongs to the separator, so lines taken with it lose it.
constexpr std::string_view kFieldSeparator = "\r\n "; // a line break that starts a field line
// Labels that begin a field line of the comment part.
constexpr std::string_view kAddressLabel = "Address: ";
constexpr std::string_view kTranslTitleLabel = "Translated title: ";
constexpr std::string_view kTranslBookTitleLabel = "Translated book title: ";

std::string_view Field(const TRefArrData& d, FieldIndex f) {
    return d[f];
}

// Takes the next field line off the front of `rest`: the text up to the next field separator.
// Returns false (and the whole rest as the line) when there is no separator.
bool TakeLine(std::string_view& rest, std::string_view& line) {
    // For "Smith J\r\n Title" this gives the line "Smith J" and leaves "Title".
    const std::size_t sep = rest.find(kFieldSeparator);
    if (sep == std::string_view::npos) {
        line = TrimView(rest);
        rest = {};
        return false;
    }
    line = TrimView(rest.substr(0, sep));
    rest = TrimView(rest.substr(sep + kFieldSeparator.size()));
    return true;
}

// True when only blanks stand between the start of the field line and `at`.
bool AtLineStart(std::string_view text, std::size_t at) {
    // Only blanks may stand between the label and a preceding CR LF or the start of the text.
    while (at > 0 && text[at - 1] == ' ') {
        --at;
    }
    return at == 0 || (at >= 2 && text.substr(at - 2, 2) == "\r\n");
}

// Removes the field line that begins with `label` (followed by `next`, if given) from the
// comment text and returns the text after the label on that line. A label inside a line is text
// of the comment.
std::optional<std::string> TakeLabelledLine(std::string& comments, std::string_view label,
                                            std::string_view next = {}) {
    std::size_t at = comments.find(label);
    // Occurrences inside a line are skipped, and so are those not followed by `next`: "Translated
    // title: " without a quote after it stays comment text.
    while (at != std::string::npos &&
           (!AtLineStart(comments, at) ||
            comments.compare(at + label.size(), next.size(), next) != 0)) {
        at = comments.find(label, at + 1);
    }
    if (at == std::string::npos) {
        return std::nullopt;
    }
    // The value runs to the next field line or to the end of the comments.
    std::size_t end = comments.find(kFieldSeparator, at + label.size());
    if (end == std::string::npos) {
        end = comments.size();
    }
    std::string value = comments.substr(at + label.size(), end - at - label.size());
    // The line goes together with the line break before it (or after it, for the first line).
    std::size_t start = at;
    while (start > 0 && comments[start - 1] == ' ') {
        --start;
    }
    // The CR LF before the line goes with it; for the first line the CR LF after it goes instead,
    // and TrimBlanks later drops the blank left there.
    if (start >= 2 && comments.compare(start - 2, 2, "\r\n") == 0) {
        start -= 2;
    } else if (end < comments.size()) {
        end += 2;
    }
    comments.erase(start, end - start);
    return value;
}

// Strips at most one quote at each end, after trimming.
std::string Unquote(std::string_view text) {
    std::string_view t = TrimView(text);
    if (!t.empty() && t.front() == '"') {
        t.remove_prefix(1);
    }
    if (!t.empty() && t.back() == '"') {
        t.remove_suffix(1);
    }
    return std::string(t);
}

// Splits "year (volume(issue)) pp first-last": the year is the text before the first space, and
// the volume is the parenthesised content. When that content holds '(', the inner part is the
// issue and the volume is cut before it. The pages follow "pp " or else the last ')', and a '-'
// divides first from last page.
void ParseYearLine(std::string_view line, TRefArrData& d, bool& suspect) {
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) {
        d[FieldIndex::Year] = line;
    } else {
        d[FieldIndex::Year] = line.substr(0, space);
        const std::string_view rest = line.substr(space);
        std::string volume = ParenContent(rest);
        if (const std::size_t paren = volume.find('('); paren != std::string::npos) {
            d[FieldIndex::Issue] = TrimBlanks(ParenContent(volume));
            volume.resize(paren);
        }
        d[FieldIndex::Volume] = TrimBlanks(volume);
        std::string pages;
        if (const std::size_t pp = rest.find("pp "); pp != std::string_view::npos) {
            pages = TrimBlanks(rest.substr(pp + 3));
        } else {
            const std::size_t close = rest.rfind(')');
            pages = TrimBlanks(close == std::string_view::npos ? rest : rest.substr(close + 1));
        }
        if (const std::size_t dash = pages.find('-'); dash != std::string::npos) {
            d[FieldIndex::PageLast] = TrimBlanks(std::string_view(pages).substr(dash + 1));
            pages = TrimBlanks(std::string_view(pages).substr(0, dash));
        }
        d[FieldIndex::PageFirst] = pages;
    }
    const std::string& year = d[FieldIndex::Year];
    // A year that is not four digits, including a line without any space, makes the reference
    // suspect.
    if (!(year.size() == 4 && IsAllDigits(year))) {
        suspect = true;
    }
}

// A field value as it is written: trimmed, the stand-ins for "unknown" unified, and line breaks
// that would end the block or start a field line of their own taken out.
std::string FieldText(std::string_view value, bool isComment) {
    std::string_view v = TrimView(value);
    // All these quote forms become the one unknown-field marker.
    if (v == "\"" || v == "'" || v == "''" || v == "\" \"" || v == "' '") {
        return std::string(kUnknownField);
    }
    std::string out;
    // Empty lines are dropped, since a blank line would end the block.
    for (const std::string_view line : SplitLines(v)) {
        if (!TrimView(line).empty()) {
            // Comment lines keep a leading blank, which starts a field line of the comment.
            const bool keepIndent = isComment && !out.empty();
            if (!out.empty()) {
                out += "\r\n";
            }
            // A line break with no blank after it reads back as a soft wrap, so a title on several
            // lines comes back joined by spaces.
            out += keepIndent ? TrimRightBlanks(line) : TrimBlanks(line);
        }
    }
    return out;
}

// The kind of a reference is decided by its fifth line (the fourth after the identification
// line, which `lines` starts after): "E: " for a chapter, "S: " for a monograph. A comment line
// that happens to begin so changes nothing.
SourceType GuessSourceType(std::string_view lines) {
    std::size_t pos = 0;
    // Skips three field separators; with fewer than four lines the reference is taken as a journal
    // article.
    for (int line = 1; line < 4; ++line) {
        const std::size_t sep = lines.find(kFieldSeparator, pos + 1);
        if (sep == std::string_view::npos) {
            return SourceType::Journal;
        }
        pos = sep + 2;
    }
    const std::string_view fifth = TrimView(lines.substr(pos));
    if (StartsWith(fifth, "S: ")) {
        return SourceType::Monograph;
    }
    return StartsWith(fifth, "E: ") ? SourceType::Chapter : SourceType::Journal;
}

} // namespace

std::string_view FieldName(FieldIndex field) {
    static constexpr std::string_view kNames[kFieldCount] = {
        "IdString", "Authors",  "Title",     "Journal",     "BookTitle",      "Year",
        "Volume",   "Issue",    "PageFirst", "PageLast",    "Editors",        "Publisher",
        "City",     "Comments", "Address",   "TranslTitle", "TranslBookTitle"};
    // The names are indexed by FieldIndex's value, so their order must follow the enum.
    return kNames[static_cast<int>(field)];
}

SplitText SplitReferenceText(std::string_view block) {
    SplitText split;
    // Soft wraps are joined: a CR LF that does not start a field line becomes one space.
    std::string text;
    text.reserve(block.size());
    // "Long ti\r\ntle" becomes "Long ti tle", while "\r\n Year" stays a field line; a CR without
    // LF is kept.
    for (std::size_t i = 0; i < block.size();) {
        const std::size_t cr = std::min(block.find('\r', i), block.size());
        text.append(block.substr(i, cr - i));
        if (cr == block.size()) {
            break;
        }
        if (cr + 1 < block.size() && block[cr + 1] == '\n') {
            text += cr + 2 < block.size() && block[cr + 2] == ' ' ? "\r\n" : " ";
            i = cr + 2;
        } else {
            text += '\r';
            i = cr + 1;
        }
    }

    const std::size_t first = text.find(kFieldSeparator);
    // A block of one line has only its identification; proper is a single blank, so ParseReference
    // finds no authors line and marks the reference ruined.
    if (first == std::string::npos) {
        split.identification = TrimBlanks(std::string_view(text).substr(0, kMaxIdStringLength));
        split.tooLong = TrimView(text).size() > kMaxIdStringLength;
        split.proper = " ";
        return split;
    }
    split.identification = TrimBlanks(std::string_view(text).substr(0, first));
    if (split.identification.size() > kMaxIdStringLength) {
        split.identification = TrimBlanks(split.identification.substr(0, kMaxIdStringLength));
    }

    const std::string_view rest = std::string_view(text).substr(first + 2);
    split.guessedType = GuessSourceType(rest);
    // Four, six or five lines by the guessed type's number, matching the journal, chapter and
    // monograph layouts that ComposeReferenceText writes.
    static constexpr int kProperLines[] = {4, 6, 5};
    const int wanted = kProperLines[static_cast<int>(split.guessedType)];
    std::size_t pos = 0;
    std::size_t sep = std::string_view::npos;
    // The proper part ends at the wanted-th separator and the abstract part is the rest; with
    // fewer lines, everything is proper.
    for (int line = 0; line < wanted; ++line) {
        sep = rest.find(kFieldSeparator, pos + 1);
        if (sep == std::string_view::npos) {
            break;
        }
        pos = sep + 2;
    }
    if (sep == std::string_view::npos) {
        split.proper = std::string(rest);
    } else {
        split.proper = std::string(rest.substr(0, sep));
        split.abstractPart = std::string(rest.substr(sep + 2));
    }
    // Each part starts with a blank, as a field line does.
    auto leadingBlank = [](std::string& part) {
        if (part.empty() || part.front() != ' ') {
            part.insert(part.begin(), ' ');
        }
    };
    leadingBlank(split.proper);
    if (!split.abstractPart.empty()) {
        leadingBlank(split.abstractPart);
    }
    return split;
}

ParsedReference ParseReference(std::string_view block, bool check, const FormalCheck& journals) {
    return ParseReference(SplitReferenceText(block), check, journals);
}

ParsedReference ParseReference(const SplitText& split, bool check, const FormalCheck& journals) {
    ParsedReference result;
    TRefArrData& d = result.data;
    d[FieldIndex::IdString] = split.identification;
    result.ruined = split.tooLong;

    std::string_view rest = TrimView(split.proper);
    std::string_view line;
    // Each missing line stops parsing: the text so far goes into the field being read and the
    // reference is ruined.
    if (!TakeLine(rest, line)) {
        d[FieldIndex::Authors] = line;
        result.ruined = true;
        return result;
    }
    d[FieldIndex::Authors] = line;
    if (!TakeLine(rest, line)) {
        d[FieldIndex::Title] = line;
        result.ruined = true;
        return result;
    }
    d[FieldIndex::Title] = DropFinalPeriod(line);
    if (!TakeLine(rest, line)) {
        d[FieldIndex::Year] = line;
        result.ruined = true;
        return result;
    }
    ParseYearLine(line, d, result.suspect);

    d.sourceType = SourceType::Journal;
    // For a journal this takes its last proper line, and the next TakeLine gives an empty
    // publisher.
    TakeLine(rest, line);
    if (StartsWith(line, "E: ") || StartsWith(line, "S: ")) {
        d.sourceType = line[0] == 'E' ? SourceType::Chapter : SourceType::Monograph;
        d[FieldIndex::BookTitle] = DropFinalPeriod(line.substr(3));
    } else {
        d[FieldIndex::Journal] = line;
    }
    TakeLine(rest, line);
    if (d.sourceType == SourceType::Chapter) {
        d[FieldIndex::Editors] = line;
    } else {
        d[FieldIndex::Publisher] = line;
    }
    // For a chapter, the text left after the editors line is the publisher line.
    if (!rest.empty()) {
        d[FieldIndex::Publisher] = rest;
    }
    // "Springer (Berlin)" gives the city from the parentheses and the publisher "Springer" from
    // the text before '('.
    if (std::string& publisher = d[FieldIndex::Publisher]; !publisher.empty()) {
        d[FieldIndex::City] = TrimBlanks(ParenContent(publisher));
        publisher = TrimBlanks(std::string_view(publisher).substr(0, publisher.find('(')));
    }
    // A chapter needs editors and a publisher, and a monograph needs a publisher.
    if (!result.ruined &&
        ((d.sourceType == SourceType::Chapter &&
          (d[FieldIndex::Editors].empty() || d[FieldIndex::Publisher].empty())) ||
         (d.sourceType == SourceType::Monograph && d[FieldIndex::Publisher].empty()))) {
        result.ruined = true;
    }

    const std::string_view abstractPart = split.abstractPart;
    // Without any label the comments are only trimmed.
    if (abstractPart.find(kAddressLabel) == std::string_view::npos &&
        abstractPart.find(kTranslTitleLabel) == std::string_view::npos &&
        abstractPart.find(kTranslBookTitleLabel) == std::string_view::npos) {
        d[FieldIndex::Comments] = TrimView(abstractPart); // no labelled line to take out
    } else {
        std::string comments(abstractPart);
        if (auto address = TakeLabelledLine(comments, kAddressLabel)) {
            d[FieldIndex::Address] = TrimBlanks(*address);
        }
        if (auto title = TakeLabelledLine(comments, kTranslTitleLabel, "\"")) {
            d[FieldIndex::TranslTitle] = DropFinalPeriod(Unquote(*title));
        }
        if (auto title = TakeLabelledLine(comments, kTranslBookTitleLabel, "\"")) {
            d[FieldIndex::TranslBookTitle] = DropFinalPeriod(Unquote(*title));
        }
        d[FieldIndex::Comments] = TrimBlanks(comments);
    }

    // The formal check runs only when asked for and only on a reference not yet marked.
    if (check && !result.ruined && !result.suspect &&
        ReferenceFormatFaulty(d, CheckKind::All, journals)) {
        result.suspect = true;
    }
    return result;
}

// Runs of blanks become one space, blanks at the ends go, and the text is upper-cased, so two
// blocks that differ only in wraps, spacing or case give the same text.
std::string ComparedProperText(std::string_view block) {
    const std::string proper = SplitReferenceText(block).proper;
    std::string text;
    text.reserve(proper.size());
    for (const char c : proper) {
        if (!IsBlank(c)) {
            text += c;
        } else if (!text.empty() && text.back() != ' ') {
            text += ' ';
        }
    }
    if (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return UpperText(text);
}

std::string ComposeReferenceText(const TRefArrData& data) {
    TRefArrData d;
    d.sourceType = data.sourceType;
    for (int i = 0; i < kFieldCount; ++i) {
        d.fields[i] = FieldText(data.fields[i], i == static_cast<int>(FieldIndex::Comments));
    }
    std::string out;
    auto line = [&out](std::string_view text) {
        out += ' ';
        out += text;
        out += "\r\n";
    };
    // An empty identification is written as "Id string", so the block's first line is never empty.
    line(d[FieldIndex::IdString].empty() ? std::string_view("Id string")
                                         : Field(d, FieldIndex::IdString));
    line(d[FieldIndex::Authors]);
    line(d[FieldIndex::Title]);

    std::string yearLine = d[FieldIndex::Year];
    const std::string& volume = d[FieldIndex::Volume];
    const std::string& issue = d[FieldIndex::Issue];
    if (!volume.empty() || !issue.empty()) {
        // An issue without a volume is written "((3))", which reads back as that issue.
        yearLine += " (" + volume + (issue.empty() ? "" : "(" + issue + ")") + ")";
    }
    std::string pages = d[FieldIndex::PageFirst];
    if (!d[FieldIndex::PageLast].empty()) {
        pages += "-" + d[FieldIndex::PageLast];
    }
    if (!pages.empty()) {
        yearLine += " pp " + NormalizePages(pages);
    }
    line(yearLine);

    // The publisher line always carries the parentheses, even with an empty city.
    const std::string publisherLine = d[FieldIndex::Publisher] + " (" + d[FieldIndex::City] + ")";
    switch (d.sourceType) {
    case SourceType::Chapter:
        line("E: " + d[FieldIndex::BookTitle]);
        line(d[FieldIndex::Editors]);
        line(publisherLine);
        break;
    case SourceType::Monograph:
        line("S: " + d[FieldIndex::BookTitle]);
        line(publisherLine);
        break;
    default:
        line(d[FieldIndex::Journal]);
        break;
    }
    // Translated titles are quoted, as TakeLabelledLine requires, and are left out when empty or
    // unknown; the address line comes last.
    for (auto [field, label] :
         {std::pair{FieldIndex::TranslTitle, std::string_view("Translated title: ")},
          std::pair{FieldIndex::TranslBookTitle, std::string_view("Translated book title: ")}}) {
        const std::string& value = d[field];
        if (!value.empty() && value != kUnknownField) {
            line(std::string(label) + "\"" + value + "\"");
        }
    }
    if (!d[FieldIndex::Comments].empty()) {
        line(d[FieldIndex::Comments]);
    }
    if (!d[FieldIndex::Address].empty()) {
        line("Address: " + d[FieldIndex::Address]);
    }
    // The empty line ends the block.
    out += "\r\n";
    return out;
}

bool JournalNameSuspect(std::string_view name, const FormalCheck& journals) {
    const std::string_view n = TrimView(name);
    // A name that begins with a number and a space, such as "12 Nature", is suspect.
    if (const std::size_t space = n.find(' ');
        space != std::string_view::npos && IsAllDigits(n.substr(0, space))) {
        return true;
    }
    // So is a name whose second and third characters are ": ", like a source line starting "E: ".
    if (n.substr(1, 2) == ": ") {
        return true;
    }
    // Without a database, or when told to ignore it, every other name passes.
    if (journals.ignoreDatabase || journals.journals == nullptr) {
        return false;
    }
    return !journals.journals->Recognises(n);
}

bool ReferenceFormatFaulty(const TRefArrData& d, CheckKind kind, const FormalCheck& journals) {
    // Names checks only author and editor names. JournalNames checks the source, without publisher
    // and city, and stops before the year tests. Source checks the source and then the year line,
    // and All checks everything.
    const bool all = kind == CheckKind::All;
    const bool source = all || kind == CheckKind::Source || kind == CheckKind::JournalNames;
    const bool names = all || kind == CheckKind::Names;
    if (source && d.sourceType == SourceType::Unparsed) {
        return true;
    }
    if (names) {
        if (d[FieldIndex::Authors].empty() || AuthorsFaulty(d[FieldIndex::Authors])) {
            return true;
        }
        if (d.sourceType == SourceType::Chapter &&
            (d[FieldIndex::Editors].empty() || AuthorsFaulty(d[FieldIndex::Editors]))) {
            return true;
        }
    }
    if (source) {
        if (d[FieldIndex::Journal].empty() && d[FieldIndex::BookTitle].empty()) {
            return true;
        }
        if (d.sourceType == SourceType::Journal &&
            JournalNameSuspect(d[FieldIndex::Journal], journals)) {
            return true;
        }
        if ((d.sourceType == SourceType::Chapter || d.sourceType == SourceType::Monograph) &&
            (all || kind == CheckKind::Source) &&
            (d[FieldIndex::Publisher].empty() || d[FieldIndex::City].empty())) {
            return true;
        }
    }
    if (kind == CheckKind::Names || kind == CheckKind::JournalNames) {
        return false;
    }
    const std::string& year = d[FieldIndex::Year];
    const bool isJournal = d.sourceType == SourceType::Journal;
    // The year must be four digits; a journal article also needs a volume or issue, and a journal
    // article or chapter a first page.
    const bool yearOk = year.size() == 4 && IsAllDigits(year);
    const bool volumeOk =
        !isJournal || !d[FieldIndex::Volume].empty() || !d[FieldIndex::Issue].empty();
    const bool pagesOk =
        !(isJournal || d.sourceType == SourceType::Chapter) || !d[FieldIndex::PageFirst].empty();
    return !(yearOk && volumeOk && pagesOk);
}

} // namespace cvx
