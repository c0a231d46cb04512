#pragma once
// The sort table of a run: the sort record of every reference in its scope, read once through the
// const read of the file, and the sort of positions into it. Every sorter (file sorting, display
// orders, lists) reads and sorts through it, so they agree on keys, orders and duplicates.

#include "refstore/OrderFile.h"
#include "refstore/RefArrData.h"
#include "refstore/SortOrders.h"
#include "refstore/SortRec.h"
#include "text/Collation.h"
#include "text/Outcome.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cvx {

class JournalLookup;
class Progress;
class ReferenceReader;

// A part of the progress bar that one step of a job fills: from `from` to `to` per mille.
struct ProgressSpan {
    int from = 0;
    int to = 1000;
    // The position `done` out of `total` of the step reaches.
    int At(unsigned long long done, unsigned long long total) const;
};

// The sort keys of the references of one run, in the order they were read.
class SortTable {
public:
    // What a row knows besides its keys.
    struct Row {
        TSortRec record;
        bool deleted = false; // a deleted reference
        bool ruined = false;  // its text could not be split into its fields
        std::string text;     // ruined: its reference proper as it is compared
    };

    // What a job does with the block of a reference besides keying it, on the thread that read
    // it: that thread's share (below kMostShares), the row's position, the block as stored and
    // its three parts. Deleted references are not visited.
    using BlockVisit = std::function<void(unsigned share, int position, std::string_view block,
                                          const SplitText& split)>;

    // Reads the rows of the references `indices` (absolute, in the order given) of `reader`, keys
    // made with `journals` (may be null) and `collation`. A block's length leaves out the
    // duplicate marker line, which a sort that kept a twin added and which tells nothing of the
    // reference. Reports the share read in `span` and stops with an Aborted outcome when asked to.
    Outcome Read(const ReferenceReader& reader, const std::vector<int>& indices,
                 const JournalLookup* journals, Collation collation, Progress* progress,
                 ProgressSpan span, const BlockVisit& visit = {});
    // The shares a table of `count` rows is read in: share s reads the rows from
    // count * s / shares up to count * (s + 1) / shares.
    static unsigned Shares(std::size_t count);

    // Reads every reference of the file.
    Outcome ReadAll(const ReferenceReader& reader, const JournalLookup* journals,
                    Collation collation, Progress* progress, ProgressSpan span,
                    const BlockVisit& visit = {});

    int Size() const { return static_cast<int>(rows_.size()); }
    const Row& operator[](int position) const { return rows_[static_cast<std::size_t>(position)]; }
    Collation KeyCollation() const { return collation_; }

    // The positions 0..Size()-1 sorted by `order`, with the rows `last` (e.g. deleted references)
    // after all others in the same order. Reports the share sorted in `span`; false when aborted
    // (the positions are then only partly sorted).
    bool Sort(DisplayOrder order, Progress* progress, ProgressSpan span,
              std::vector<std::int32_t>& positions, bool deletedLast = false) const;

    // The suspected duplicates of `sorted`, a sequence of positions in `order`: for each place of
    // the sequence, whether its reference is a duplicate of another that is kept. References are
    // alike by the duplicate rule (SuspectedDuplicate with `test`), those that could not be
    // parsed by their text (ComparedProperText); deleted ones never are. In the original order
    // only neighbours are compared; in the others every group of alike references is found
    // wherever the order puts them. Of each group the reference with the longest block is kept,
    // the first in the sequence on a tie.
    std::vector<bool> Duplicates(const std::vector<std::int32_t>& sorted, DisplayOrder order,
                                 DuplicateTest test) const;

private:
    std::vector<Row> rows_;
    Collation collation_ = Collation::English;
};

} // namespace cvx
