/*
 * Reads a reference's author field: a run of names, each ending with a period, where a corporate
 * author stands in double quotes. NextAuthorName takes one name off the front and returns its last
 * name along with the text that follows. ShortAuthorList repeats it to build a short citation
 * list. AuthorsFaulty checks the shape of every name, and AuthorKey turns the whole field into a
 * sorting key. All of them share ReadingParenthesis and NameSuffixAt, so changing what counts as a
 * reading or a suffix changes every pass at once.
 */
#include "text/AuthorNames.h"

#include "text/CaseMapping.h"
#include "text/StringPrimitives.h"
#include "text/TextMode.h"

#include <vector>

namespace cvx {

namespace {

constexpr std::string_view kFullWidthParen = "\x81\x69";
constexpr std::string_view kFullWidthCloseParen = "\x81\x6A";

// Index of " (" or of the Shift-JIS full-width parenthesis, npos when there is neither.
std::size_t ReadingParenthesis(std::string_view name) {
    const std::size_t ascii = name.find(" (");
    const std::size_t wide = name.find(kFullWidthParen);
    // npos is the largest size_t, so the minimum picks whichever form comes first and is npos only
    // when both are missing.
    return std::min(ascii, wide);
}

// The suffixes the reference file keeps after a last name.
bool IsNameSuffix(std::string_view word) {
    // Matched exactly and with case, so "JR" or "Jr." is not a suffix here.
    return word == "Jr" || word == "Sr" || word == "II" || word == "III" || word == "IV";
}

} // namespace

std::size_t NameSuffixAt(std::string_view lastName) {
    const std::size_t blank = lastName.rfind(' ');
    // The blank must follow at least one character. "Bitter Jr" gives 6, while "Jr" and " Jr" give
    // npos, so a suffix standing alone is never cut off.
    return blank != std::string_view::npos && blank > 0 && IsNameSuffix(lastName.substr(blank + 1))
               ? blank
               : std::string_view::npos;
}

AuthorName NextAuthorName(std::string_view list) {
    bool quoted = false;
    std::size_t end = list.size();
    // Outside quotes, the first period ends the name and is kept in it. Once a double quote is
    // seen, only the next double quote ends the name, so periods inside a corporate name do not
    // split it.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (quoted ? list[i] == '"' : list[i] == '.') {
            end = i + 1;
            break;
        }
        if (list[i] == '"') {
            quoted = true;
        }
    }
    std::string name = TrimBlanks(list.substr(0, end));
    std::string_view rest = TrimView(list.substr(end));
    // A corporate name ends at its closing quote, so the period after that quote still sits in
    // front of the rest and is dropped here.
    if (!rest.empty() && rest.front() == '.') {
        rest = TrimView(rest.substr(1));
    }
    const bool corporate = !name.empty() && name.front() == '"';
    if (corporate) {
        // A lone quote leaves an empty name instead of cutting a negative length.
        name = name.size() >= 2 ? name.substr(1, name.size() - 2) : std::string();
    } else if (const std::size_t comma = name.find(','); comma != std::string::npos) {
        name.resize(comma);
    } else {
        // The form without a comma ("Smith J A."): the last name ends at the last blank once a
        // suffix is off ("Bitter P Jr.", "Bitter Jr." of a name without initials).
        std::string_view bare = name;
        if (bare.ends_with('.')) {
            bare.remove_suffix(1);
        }
        if (const std::size_t at = NameSuffixAt(bare); at != std::string_view::npos) {
            name.resize(at);
        }
        // For "Bitter P Jr." the suffix cut leaves "Bitter P", and this cut at the blank at 6
        // leaves "Bitter". "Bitter Jr." is already "Bitter" here and has no blank left.
        if (const std::size_t space = name.rfind(' '); space != std::string::npos) {
            name.resize(space);
        }
    }
    if (const std::size_t paren = ReadingParenthesis(name); paren != std::string::npos) {
        name.resize(paren);
    }
    name = TrimBlanks(name);
    // The comma form keeps its suffix before the comma: "Bitter Jr, P." is cut to "Bitter Jr"
    // above and becomes "Bitter" here. A corporate name keeps a trailing "Jr" or "III".
    if (const std::size_t at = NameSuffixAt(name); !corporate && at != std::string::npos) {
        name.resize(at);
    }
    return {std::move(name), std::string(rest)};
}

std::string ShortAuthorList(std::string_view authors) {
    std::string_view rest = TrimView(authors);
    if (rest.empty()) {
        // An empty or all-blank field is shown as the anonymous marker, with its markup as
        // written.
        return "#IAnon.#I";
    }
    std::vector<std::string> names;
    std::string remaining(rest);
    // At most three names are read, so a third name means three or more, and the rest of the list
    // is never parsed.
    while (!remaining.empty() && names.size() < 3) {
        AuthorName next = NextAuthorName(remaining);
        names.push_back(std::move(next.name));
        remaining = std::move(next.rest);
    }
    if (names.size() == 1) {
        return names[0];
    }
    if (names.size() == 2) {
        return names[0] + ", " + names[1];
    }
    return names[0] + " et al";
}

bool AuthorsFaulty(std::string_view authors) {
    static constexpr std::string_view kForbidden =
        "|\xA7\xBD\xA8<>;:!#$%\xA4&/()=?1234567890{[]}^~*_";
    std::string_view rest = TrimView(authors);
    // Exactly two quotes with no period after them would fail the end-period test below, so they
    // are accepted here.
    if (rest == "\"\"") {
        return false;
    }
    while (!rest.empty()) {
        std::string_view name;
        // Names are split at each ". ". Only the last piece can end the field without that
        // separator, and it must then end with its own period.
        const std::size_t stop = rest.find(". ");
        if (stop == std::string_view::npos) {
            name = rest;
            rest = {};
            if (name.back() != '.') {
                return true;
            }
        } else {
            name = rest.substr(0, stop + 1);
            rest = TrimView(rest.substr(stop + 2));
        }
        const std::size_t dot = name.size() - 1; // the name ends with its "."
        // dot is also the length before the period. "." alone (0) and a name of 30 or more bytes
        // before its period are faulty.
        if (dot == 0 || dot >= 30) {
            return true;
        }
        if (name.front() == '"') {
            // A quoted name passes on its quotes alone, without the comma or character checks;
            // `"".` is the shortest one accepted.
            if (dot >= 2 && name[dot - 1] == '"') {
                continue;
            }
            return true;
        }
        const std::string_view body = name.substr(0, dot);
        // Only outside Shift-JIS mode are the forbidden bytes checked. In that mode, a name whose
        // first character is double-byte is accepted without a comma.
        if (!ShiftJisMode()) {
            if (body.find_first_of(kForbidden) != std::string_view::npos) {
                return true;
            }
        } else if (IsDoubleByteAt(name, 0)) {
            continue;
        }
        const std::size_t comma = body.find(',');
        // Every other name needs exactly one comma with non-blank text after it: "Smith, J."
        // passes, while "Smith J." and "Smith, ." fail.
        if (comma == std::string_view::npos || TrimView(body.substr(comma + 1)).empty() ||
            body.find(',', comma + 1) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

std::string AuthorKey(std::string_view authors, Collation collation) {
    // The suffixes are told in the stored text's own case ("Jr", not a surname's "JR").
    const std::string_view original = TrimView(authors);
    // The key is built from the upper-cased field, but suffixes are read from `original` at the
    // same offsets, so the code relies on upper-casing keeping every byte where it was.
    const std::string field = UpperTextJ(original);
    if (field.empty()) {
        return {};
    }
    // Only a field quoted as a whole, with no quote between its ends, gets a corporate key. One
    // leading article is dropped and the listed punctuation removed, so "\"The Royal Society.\""
    // gives "ROYAL SOCIETY".
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"' &&
        field.find('"', 1) == field.size() - 1) {
        std::string name = field.substr(1, field.size() - 2);
        for (std::string_view article : {"THE ", "DIE ", "DER ", "LA ", "LE "}) {
            if (StartsWith(name, article)) {
                name.erase(0, article.size());
                break;
            }
        }
        std::string key;
        for (char c : name) {
            if (std::string_view(".,\xB4'`").find(c) == std::string_view::npos) {
                key.push_back(c);
            }
        }
        return key;
    }
    // The names go straight into the key; `whole` is the room a name is cut in.
    std::string joined;
    joined.reserve(field.size());
    std::string whole;
    std::string_view rest = field;
    while (!rest.empty()) {
        // A name ends at ". " or, for the last one, at a lone period. Text with no period at all
        // is taken whole as one name.
        std::size_t stop = rest.find(". ");
        std::size_t skip = 2;
        if (stop == std::string_view::npos) {
            stop = rest.find('.');
            skip = 1;
        }
        std::string_view name = stop == std::string_view::npos ? rest : rest.substr(0, stop + 1);
        rest = stop == std::string_view::npos ? std::string_view()
                                              : TrimView(rest.substr(stop + skip));
        name = TrimView(name);
        if (!name.empty() && name.back() == '.') {
            name.remove_suffix(1);
        }
        // Names are joined by '.', which the last loop turns into blanks together with any other
        // period left in the text.
        if (!joined.empty()) {
            joined += '.';
        }
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
            joined += name.substr(1, name.size() - 2);
        } else {
            whole.assign(name);
            bool reading = false;
            if (const std::size_t paren = ReadingParenthesis(whole); paren != std::string::npos) {
                // Under pronounced collation, a name with a reading is keyed by the reading alone:
                // "X (YAMADA)" adds "YAMADA". Other collations drop the reading and key the
                // written name.
                if (collation == Collation::JapanesePronounced) {
                    // " (" and the full-width parenthesis are both two bytes long.
                    std::string_view inside = std::string_view(whole).substr(paren + 2);
                    if (inside.ends_with(kFullWidthCloseParen)) {
                        inside.remove_suffix(2);
                    } else if (inside.ends_with(')')) {
                        inside.remove_suffix(1);
                    }
                    joined += TrimView(inside);
                    reading = true;
                } else {
                    whole.resize(paren);
                }
            }
            if (!reading) {
                // A last name's suffix ("Bitter Jr, P.", "Bitter Jr." without initials) comes
                // off the last name and goes after the initials. It is told in the stored text,
                // at the offsets of the upper-case field.
                const auto offset = static_cast<std::size_t>(name.data() - field.data());
                // "Bitter Jr, P." gives whole "BITTER JR, P", stored "Bitter Jr, P" and last
                // "Bitter Jr". That yields suffix "JR" at 6, so whole becomes "BITTER, P" and the
                // key "BITTER P JR".
                const std::string_view stored = original.substr(offset, whole.size());
                const std::string_view last = TrimRightView(stored.substr(0, whole.find(',')));
                std::string suffix;
                if (const std::size_t at = NameSuffixAt(last); at != std::string_view::npos) {
                    suffix = whole.substr(at + 1, last.size() - at - 1);
                    whole.erase(at, last.size() - at);
                }
                // The last name ends at the comma or, without one, at the first blank. Of the
                // rest, only the first letter of each word split by blanks or hyphens is kept:
                // "SMITH, JEAN-PAUL" gives "SMITH JP".
                std::size_t cut = whole.find(',');
                std::size_t restStart = cut == std::string::npos ? std::string::npos : cut + 1;
                if (cut == std::string::npos) {
                    cut = whole.find(' ');
                    restStart = cut == std::string::npos ? std::string::npos : cut + 1;
                }
                joined += TrimView(std::string_view(whole).substr(0, cut));
                if (restStart != std::string::npos) {
                    joined += ' ';
                    bool wordStart = true;
                    for (char c : std::string_view(whole).substr(restStart)) {
                        if (c == ' ' || c == '-') {
                            wordStart = true;
                        } else if (wordStart) {
                            joined.push_back(c);
                            wordStart = false;
                        }
                    }
                }
                if (!suffix.empty()) {
                    joined += ' ';
                    joined += suffix;
                }
            }
        }
    }
    // "Smith, John. Jones, Bob." is joined as "SMITH J.JONES B" and comes out as "SMITH J JONES
    // B".
    for (char& c : joined) {
        if (c == '.') {
            c = ' ';
        }
    }
    return TrimBlanks(joined);
}

} // namespace cvx
