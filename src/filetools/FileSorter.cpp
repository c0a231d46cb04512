#include "filetools/FileSorter.h"

#include "filetools/ReferenceBlocks.h"
#include "refstore/Companions.h"
#include "refstore/ReferenceJobs.h"
#include "refstore/ReferenceReader.h"
#include "refstore/ReferenceTarget.h"
#include "refstore/SortTable.h"
#include "storage/FileRewrite.h"
#include "storage/FileSystem.h"
#include "text/Catalogue.h"
#include "text/FileNames.h"
#include "text/Progress.h"
#include "text/WorkShares.h"
#include "text/WorkerPool.h"

#include <algorithm>
#include <future>

namespace cvx {

namespace {

RunGate gSortGate;

// The output sequence: positions into the table, with the flag that marks a kept duplicate.
struct OutputEntry {
    std::int32_t position = 0;
    bool marked = false;
};

// Sorts the table and applies the duplicate rule; false when aborted.
bool SortedSequence(const SortTable& table, const SortRequest& request, DuplicateTest test,
                    Progress& progress, std::vector<OutputEntry>& output, int& duplicates) {
    std::vector<std::int32_t> sorted;
    if (!table.Sort(request.order, &progress, {}, sorted)) {
        return false;
    }
    const std::vector<bool> marks = table.Duplicates(sorted, request.order, test);
    output.clear();
    duplicates = 0;
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        duplicates += marks[k] ? 1 : 0;
        if (!marks[k] || request.keepDuplicates) {
            output.push_back({sorted[k], marks[k]});
        }
    }
    return true;
}

// Keeps the backup that a sort in place is about to replace as "~ba" (an older "~ba" goes; when
// the backup cannot be renamed it goes too, as the rewrite replaces it anyway).
void KeepOlderBackup(FileSystem& fs, const std::string& path) {
    const std::string backup = ChangeExt(path, kBackupExt);
    if (!fs.Stat(backup).exists) {
        return;
    }
    const std::string older = ChangeExt(path, kOlderBackupExt);
    (void)fs.Remove(older);
    if (!fs.Rename(backup, older)) {
        (void)fs.Remove(backup);
    }
}

// Output entries made into text between two writes.
constexpr std::size_t kBatch = 4096;
// Outputs of fewer entries are made on the calling thread alone.
constexpr std::size_t kParallelFrom = 16384;

// The blocks of the sorted file, made while the source is read when it is small enough to keep
// them in memory (SortOptions::inMemory): each reference's unmarked block, in the room of the
// thread that read it. Otherwise each block is read and made again when it is written.
class MadeBlocks {
public:
    MadeBlocks(const ReferenceReader& reader, std::uint64_t inMemory)
        : kept_(reader.TextSize() <= inMemory), marker_(Message(msg::VoxSort::DuplicateMark)) {}

    // What the reading of `table` does with each block.
    SortTable::BlockVisit Visit(const SortTable& table, const ReferenceReader& reader) {
        if (!kept_) {
            return {};
        }
        const auto count = static_cast<std::size_t>(reader.Count());
        spans_.assign(count, Span{});
        // Each share's room holds the blocks it reads, which a block made never outgrows by more
        // than its empty line: it is not moved while it fills.
        const unsigned shares = SortTable::Shares(count);
        for (unsigned share = 0; share < shares; ++share) {
            const std::size_t begin = count * share / shares;
            const std::size_t end = count * (share + 1) / shares;
            const std::uint64_t from =
                begin < count ? reader.Entry(static_cast<int>(begin)).offset : reader.TextSize();
            const std::uint64_t to =
                end < count ? reader.Entry(static_cast<int>(end)).offset : reader.TextSize();
            rooms_[share].reserve(static_cast<std::size_t>(to - from) + 4 * (end - begin));
        }
        return [this, &table](unsigned share, int position, std::string_view block,
                              const SplitText& split) {
            std::string& room = rooms_[share];
            const std::size_t start = room.size();
            if (table[position].ruined) {
                AppendStoredBlock(block, room);
            } else {
                AppendSortedBlock(block, split, false, marker_, room);
            }
            spans_[static_cast<std::size_t>(position)] = {share, start, room.size() - start};
        };
    }

    // Appends the block of the reference at `position` of the table as the sorted file holds it.
    Outcome Append(const ReferenceReader& reader, const SortTable& table, const OutputEntry& entry,
                   ReadBuffer& buffer, std::string& room, std::string& out) const {
        const SortTable::Row& row = table[entry.position];
        if (kept_ && !(entry.marked && !row.ruined)) {
            const Span& span = spans_[static_cast<std::size_t>(entry.position)];
            out.append(rooms_[span.share], span.start, span.length);
            return Outcome::Ok();
        }
        if (Outcome r = reader.ReadRaw(row.record.index, room, &buffer); !r) {
            return r;
        }
        if (row.ruined) {
            AppendStoredBlock(room, out);
        } else {
            AppendSortedBlock(room, SplitReferenceText(room), entry.marked, marker_, out);
        }
        return Outcome::Ok();
    }

private:
    struct Span {
        unsigned share = 0;
        std::size_t start = 0;
        std::size_t length = 0;
    };

    bool kept_;
    std::string marker_;
    std::string rooms_[kMostShares];
    std::vector<Span> spans_;
};

// Writes the output sequence. The blocks of a batch are gathered into one text a share, each on
// its thread, and the texts go to the file in order while the next batch is gathered.
// `olderBackupOf`, sorting in place, is the file the sort rewrites (resolved from links), whose
// backup becomes the older one.
Outcome WriteSorted(FileSystem& fs, const ReferenceReader& reader, const SortTable& table,
                    const MadeBlocks& blocks, const std::vector<OutputEntry>& output,
                    const std::string& olderBackupOf, Progress& progress,
                    const ReferenceTarget::Sink& out, SortReport& report) {
    progress.SetStatus(Message(msg::ZerOrev::WritingReferences));
    progress.SetProgress(0);
    const unsigned threads = ShareCount(output.size(), kParallelFrom);
    WorkerPool pool(threads - 1);
    std::vector<std::string> texts[2];
    std::vector<Outcome> results(threads);
    std::vector<int> written(threads);
    std::future<Outcome> writing;
    const auto finishWriting = [&writing] {
        return writing.valid() ? writing.get() : Outcome::Ok();
    };
    for (std::size_t first = 0, n = 0; first < output.size(); first += kBatch, ++n) {
        if (progress.AbortRequested()) {
            (void)finishWriting();
            return Outcome::Aborted(Message(msg::VoxSort::SortingAborted));
        }
        const std::size_t last = std::min(output.size(), first + kBatch);
        std::vector<std::string>& made = texts[n % 2];
        made.resize(threads);
        pool.RunInShares(last - first, threads, [&](unsigned share, std::size_t b, std::size_t e) {
            ReadBuffer buffer;
            std::string room;
            std::string& text = made[share];
            text.clear();
            results[share] = Outcome::Ok();
            written[share] = 0;
            for (std::size_t k = first + b; k < first + e; ++k) {
                if (table[output[k].position].deleted) {
                    continue;
                }
                if (Outcome r = blocks.Append(reader, table, output[k], buffer, room, text); !r) {
                    results[share] = r;
                    return;
                }
                ++written[share];
            }
        });
        if (Outcome r = finishWriting(); !r) {
            return r;
        }
        for (unsigned t = 0; t < threads; ++t) {
            if (!results[t]) {
                return results[t];
            }
            report.written += written[t];
        }
        writing = pool.Start([&made, &out] {
            for (const std::string& text : made) {
                if (Outcome r = out(text); !r) {
                    return r;
                }
            }
            return Outcome::Ok();
        });
        progress.SetProgress(Permille(last, output.size()));
    }
    if (Outcome r = finishWriting(); !r) {
        return r;
    }
    // The source must still be the text that was sorted: a sort in place would otherwise drop
    // what another program (one that does not wait for the hold) wrote to it meanwhile.
    if (!ReaderIsCurrent(fs, reader)) {
        return Outcome::Error(
            Msg(msg::Citavox::FileChangedDuringJob, DisplayPath(reader.FileName())));
    }
    if (!olderBackupOf.empty()) {
        KeepOlderBackup(fs, olderBackupOf);
    }
    progress.SetProgress(Progress::kMaximum);
    return Outcome::Ok();
}

} // namespace

SortReport SortReferenceFile(FileSystem& fs, const SortRequest& request, const SortOptions& options,
                             Progress& progress) {
    SortReport report;
    // The destination is held from before the source is read: sorting in place, no other writer
    // can change the text between the reading and the rewrite.
    report.inPlace = fs.SameFile(request.source, request.destination);
    if (report.inPlace && request.mode == DestinationMode::Append) {
        report.outcome =
            Outcome::Error(Msg(msg::Citavox::AppendToItself, DisplayPath(request.source)));
        return report;
    }
    ReferenceTarget target(fs);
    if (report.outcome =
            target.Begin(request.destination,
                         report.inPlace ? DestinationMode::Replace : request.mode, &progress);
        !report.outcome) {
        return report;
    }
    std::shared_ptr<const ReferenceReader> reader;
    if (report.outcome = OpenReferenceText(fs, request.source, &progress, reader,
                                           report.inPlace ? target.Held() : nullptr);
        !report.outcome) {
        return report;
    }
    report.references = reader->Count();
    report.deleted = reader->DeletedCount();
    if (reader->Count() == reader->DeletedCount()) {
        report.outcome =
            Outcome::Error(Msg(msg::VoxSort::EmptyFileNotSorted, DisplayPath(request.source)));
        return report;
    }

    progress.SetStatus(Message(msg::ZerOrev::ReadingReferences));
    SortTable table;
    MadeBlocks blocks(*reader, options.inMemory);
    if (report.outcome = table.ReadAll(*reader, options.journals, options.collation, &progress, {},
                                       blocks.Visit(table, *reader));
        !report.outcome) {
        return report;
    }
    for (int i = 0; i < table.Size(); ++i) {
        if (table[i].ruined) {
            report.unparsed.push_back(i + 1);
        }
    }
    progress.SetStatus(Message(msg::ZerOrev::SortingReferences));
    progress.SetProgress(0);
    std::vector<OutputEntry> output;
    if (!SortedSequence(table, request, options.duplicates, progress, output, report.duplicates)) {
        report.outcome = Outcome::Aborted(Message(msg::VoxSort::SortingAborted));
        return report;
    }
    report.outcome = target.Write([&](const ReferenceTarget::Sink& out) {
        return WriteSorted(fs, *reader, table, blocks, output, report.inPlace ? target.Path() : "",
                           progress, out, report);
    });
    if (!report.outcome) {
        report.written = 0;
    }
    return report;
}

TVoxSort::TVoxSort(FileSystem& fs, SortRequest request, SortOptions options, Progress& progress)
    : JobThread<SortReport>([&fs, request = std::move(request), options](
                                Progress& p) { return SortReferenceFile(fs, request, options, p); },
                            progress, &gSortGate, Message(msg::Threads::Sorting)) {}

} // namespace cvx
