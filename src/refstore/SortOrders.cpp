/*
 * Compares references in a display order, builds byte keys that sort the same way, tests the
 * duplicate rule and maps user-given names to orders. For each order, CompareLevels and
 * AppendOrderKey walk the same levels. They then share the same tie-breaks: volume, first page,
 * longer block first, then index. AppendDuplicateKey encodes the fields SuspectedDuplicate
 * compares. OrderGroupsDuplicates says whether an order's levels already keep such references
 * adjacent, so a caller can skip a separate sort by duplicate key.
 */
#include "refstore/SortOrders.h"

#include "text/CaseMapping.h"
#include "text/Catalogue.h"
#include "text/StringPrimitives.h"

namespace cvx {

namespace {

// -1, 0 or 1 as a sorts before, equals or sorts after b.
int Compare(std::int32_t a, std::int32_t b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

int Compare(Collation collation, std::string_view a, std::string_view b) {
    // Any result of CompareKeys other than kSortsBefore or kSortsAfter counts as equal.
    const int c = CompareKeys(collation, a, b);
    return c == kSortsBefore ? -1 : c == kSortsAfter ? 1 : 0;
}

// The levels of an order, the first that differs deciding.
int CompareLevels(DisplayOrder order, const TSortRec& a, const TSortRec& b, Collation c) {
    int r = 0;
    // The first nonzero level wins; later levels are still computed but ignored. Equal authors (0)
    // and years 1999 against 2001 (-1) give -1, whatever the journals say.
    auto level = [&r](int next) {
        if (r == 0) {
            r = next;
        }
    };
    switch (order) {
    case DisplayOrder::AuthorYear:
        level(Compare(c, a.authorKey, b.authorKey));
        level(Compare(a.year, b.year));
        level(Compare(c, a.journalKey, b.journalKey));
        break;
    case DisplayOrder::YearAscending:
    case DisplayOrder::YearDescending:
        // Descending swaps the arguments at the year level only; authors and journals still
        // ascend.
        level(order == DisplayOrder::YearAscending ? Compare(a.year, b.year)
                                                   : Compare(b.year, a.year));
        level(Compare(c, a.authorKey, b.authorKey));
        level(Compare(c, a.journalKey, b.journalKey));
        break;
    case DisplayOrder::YearJournal:
        level(Compare(a.year, b.year));
        level(Compare(c, a.journalKey, b.journalKey));
        break;
    case DisplayOrder::JournalYear: // the year is not compared
        level(Compare(c, a.journalKey, b.journalKey));
        break;
    case DisplayOrder::IdentificationString:
        level(Compare(c, a.idString, b.idString));
        level(Compare(a.year, b.year));
        break;
    case DisplayOrder::Original:
        // Original compares index alone, which is already total, so the tie-breaks are skipped.
        return Compare(a.index, b.index);
    }
    level(Compare(a.volume, b.volume));
    level(Compare(a.pageFirst, b.pageFirst));
    // The arguments are swapped, so the greater length sorts first.
    level(Compare(b.length, a.length)); // the longer block first
    level(Compare(a.index, b.index));
    return r;
}

} // namespace

namespace {

// A number as four bytes that compare bytewise as the numbers do (or the other way round when
// `descending`).
void AppendNumber(std::int32_t value, bool descending, std::string& key) {
    // Flipping the sign bit maps int32 onto uint32 in order: -1 gives 0x7FFFFFFF, 0 gives
    // 0x80000000, 1 gives 0x80000001. Inverting all bits reverses the order for descending keys.
    std::uint32_t bits = static_cast<std::uint32_t>(value) ^ 0x80000000U;
    if (descending) {
        bits = ~bits;
    }
    // Most significant byte first, so bytewise comparison matches numeric comparison.
    for (int shift = 24; shift >= 0; shift -= 8) {
        key += static_cast<char>((bits >> shift) & 0xFFU);
    }
}

} // namespace

void AppendOrderKey(DisplayOrder order, const TSortRec& r, Collation c, std::string& key) {
    // The same levels as CompareLevels, in the same order.
    switch (order) {
    case DisplayOrder::AuthorYear:
        AppendCollationKey(c, r.authorKey, key);
        AppendNumber(r.year, false, key);
        AppendCollationKey(c, r.journalKey, key);
        break;
    case DisplayOrder::YearAscending:
    case DisplayOrder::YearDescending:
        // Only the year is inverted for YearDescending, matching the swapped year compare in
        // CompareLevels.
        AppendNumber(r.year, order == DisplayOrder::YearDescending, key);
        AppendCollationKey(c, r.authorKey, key);
        AppendCollationKey(c, r.journalKey, key);
        break;
    case DisplayOrder::YearJournal:
        AppendNumber(r.year, false, key);
        AppendCollationKey(c, r.journalKey, key);
        break;
    case DisplayOrder::JournalYear:
        AppendCollationKey(c, r.journalKey, key);
        break;
    case DisplayOrder::IdentificationString:
        AppendCollationKey(c, r.idString, key);
        AppendNumber(r.year, false, key);
        break;
    case DisplayOrder::Original:
        AppendNumber(r.index, false, key);
        return;
    }
    AppendNumber(r.volume, false, key);
    AppendNumber(r.pageFirst, false, key);
    // Length is written descending, as the swapped comparison in CompareLevels puts the longer
    // block first.
    AppendNumber(r.length, true, key);
    AppendNumber(r.index, false, key);
}

bool SortsBefore(DisplayOrder order, const TSortRec& a, const TSortRec& b, Collation collation) {
    return CompareLevels(order, a, b, collation) < 0;
}

bool SuspectedDuplicate(const TSortRec& earlier, const TSortRec& later, DuplicateTest test,
                        Collation collation) {
    // Only earlier's numbers are tested; since all three must then equal later's, later is
    // numbered too.
    const bool numbered = earlier.year != 0 || earlier.volume != 0 || earlier.pageFirst != 0;
    return numbered && earlier.year == later.year && earlier.volume == later.volume &&
           earlier.pageFirst == later.pageFirst &&
           Compare(collation, earlier.journalKey, later.journalKey) == 0 &&
           (test == DuplicateTest::SourceOnly ||
            Compare(collation, earlier.authorKey, later.authorKey) == 0);
}

void AppendDuplicateKey(const TSortRec& r, DuplicateTest test, Collation c, std::string& key) {
    AppendNumber(r.year, false, key);
    AppendNumber(r.volume, false, key);
    AppendNumber(r.pageFirst, false, key);
    AppendCollationKey(c, r.journalKey, key);
    // Authors are added only for SourceAndAuthors, as SuspectedDuplicate skips them for
    // SourceOnly.
    if (test == DuplicateTest::SourceAndAuthors) {
        AppendCollationKey(c, r.authorKey, key);
    }
}

// These orders compare author, year and journal before volume and first page, so they hold every
// field of SourceAndAuthors; with SourceOnly, references with different authors can be split
// apart.
bool OrderGroupsDuplicates(DisplayOrder order, DuplicateTest test) {
    switch (order) {
    case DisplayOrder::AuthorYear: // every key of the rule before the tie-breaks
    case DisplayOrder::YearAscending:
    case DisplayOrder::YearDescending:
        return test == DuplicateTest::SourceAndAuthors;
    // Year, journal, volume and first page come first here, which are exactly the fields of
    // SourceOnly.
    case DisplayOrder::YearJournal: // every key but the authors
        return test == DuplicateTest::SourceOnly;
    case DisplayOrder::JournalYear:
    case DisplayOrder::IdentificationString:
    case DisplayOrder::Original:
        break;
    }
    return false;
}

// The command line's short names of the orders, in their order.
constexpr std::string_view kOrderKeys[] = {
    "author", "year", "year-descending", "year-journal", "journal", "identification", "original"};

std::optional<DisplayOrder> SortOrderByName(std::string_view name) {
    // The loop relies on kOrderKeys listing the names in the enum's order from 0 to Original.
    for (int i = 0; i <= static_cast<int>(DisplayOrder::Original); ++i) {
        if (name == kOrderKeys[i]) {
            return static_cast<DisplayOrder>(i);
        }
    }
    // A number outside 0 to Original gives nullopt at once, without trying catalogue names.
    if (const std::optional<int> n = ParseInt(name, true)) {
        return *n >= 0 && *n <= static_cast<int>(DisplayOrder::Original)
                   ? std::optional(static_cast<DisplayOrder>(*n))
                   : std::nullopt;
    }
    // The catalogue names are read as consecutive messages from RefSorting::AuthorYear in enum
    // order; only the user's name is trimmed before both are uppercased.
    const std::string wanted = UpperText(TrimView(name));
    for (int i = 0; i <= static_cast<int>(DisplayOrder::Original); ++i) {
        if (UpperText(Message(msg::RefSorting::AuthorYear + i)) == wanted) {
            return static_cast<DisplayOrder>(i);
        }
    }
    return std::nullopt;
}

} // namespace cvx
