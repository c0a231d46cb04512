/*
 * Turns a parsed reference's fields into the TSortRec that sorters compare. It takes numbers from
 * year, volume, issue and first page, a journal or book-title key, and an author key that falls
 * back to the editors.
 */
#include "refstore/SortRec.h"

#include "journals/JournalLookup.h"
#include "text/AuthorNames.h"
#include "text/StringPrimitives.h"

#include <climits>

namespace cvx {

std::int32_t SortNumber(std::string_view field) {
    // Anything that is not an integer gives 0, the same as an empty field.
    return ParseInt(field, true).value_or(0);
}

// "Suppl 12a" skips to "12" and gives 12; a field without digits gives 0.
std::int32_t FirstDigitRun(std::string_view field) {
    std::size_t b = 0;
    while (b < field.size() && !IsDigit(field[b])) {
        ++b;
    }
    long long value = 0;
    for (std::size_t i = b; i < field.size() && IsDigit(field[i]); ++i) {
        value = value * 10 + (field[i] - '0');
        // A run above INT_MAX gives 0 rather than a wrapped value; checking after each digit keeps
        // value within long long.
        if (value > INT_MAX) {
            return 0;
        }
    }
    return static_cast<std::int32_t>(value);
}

std::string JournalKey(std::string_view journal, const JournalLookup* journals) {
    std::string key(journal);
    if (journals) {
        if (std::optional<std::string> abbreviation = journals->SortAbbreviation(journal)) {
            key = abbreviation->empty() ? "UNKNOWN" : *abbreviation;
        }
    }
    // Dots are removed from both the abbreviation and the stored name, so "J. Biol." and "J Biol"
    // give the same key.
    std::erase(key, '.');
    return key;
}

TSortRec MakeSortRecord(const TRefArrData& d, int index, int length, const JournalLookup* journals,
                        Collation collation) {
    TSortRec r;
    r.index = index;
    r.length = length;
    r.year = SortNumber(d[FieldIndex::Year]);
    r.volume = FirstDigitRun(d[FieldIndex::Volume]);
    r.issue = SortNumber(d[FieldIndex::Issue]);
    r.pageFirst = SortNumber(d[FieldIndex::PageFirst]);
    r.sourceType = d.sourceType;
    r.idString = d[FieldIndex::IdString];
    // Other sources use the book title as it stands: no lookup, dots kept.
    r.journalKey = d.sourceType == SourceType::Journal
                       ? JournalKey(d[FieldIndex::Journal], journals)
                       : d[FieldIndex::BookTitle];
    const std::string& authors = d[FieldIndex::Authors];
    // Empty authors, kUnknownField or the literal "\"\"." count as none, and the editors are keyed
    // instead.
    const bool noAuthors = authors.empty() || authors == kUnknownField || authors == "\"\".";
    r.authorKey = AuthorKey(noAuthors ? d[FieldIndex::Editors] : authors, collation);
    return r;
}

} // namespace cvx
