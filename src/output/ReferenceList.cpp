/*
 * Makes a formatted reference list. It checks the output path against the reference file and the
 * format file, takes the references in scope, reads them into a SortTable and sorts it. It then
 * drops the suspected duplicates unless they are to be kept, reads each listed reference again,
 * renders it with the format and writes it through a ListWriter. Each stage sets its own status
 * and may be aborted. The report gathers the numbers of unparsed references, the count of
 * duplicates and the number of entries written.
 */
#include "output/ReferenceList.h"

#include "output/OutputFile.h"
#include "refstore/ReferenceReader.h"
#include "refstore/SortTable.h"
#include "storage/FileRewrite.h"
#include "text/Catalogue.h"
#include "text/FileNames.h"
#include "text/Progress.h"
#include "text/StringPrimitives.h"

#include <algorithm>
#include <numeric>

namespace cvx {

namespace {

// Passed, with the Listing message, to every TZerOrev job thread.
RunGate gListGate;

// The absolute indices of the references in the scope, in file order.
Outcome ScopeOf(const ListRequest& request, std::vector<int>& indices) {
    const ReferenceReader& reader = *request.references;
    indices.clear();
    // A tag set wins over `which`. Deleted references stay in the scope here; WriteEntries skips
    // the rows marked deleted.
    if (request.tagged) {
        for (int i = 0; i < reader.Count(); ++i) {
            if (request.tagged->Test(i)) {
                indices.push_back(i);
            }
        }
    } else if (request.which >= 0) {
        // `which` counts from 0 and the message from 1: with which 10 in a file of 10 references,
        // it reports reference 11 of 10.
        if (request.which >= reader.Count()) {
            return Outcome::Error(
                Msg(msg::FileOpen::ReferenceBeyondEnd, std::to_string(request.which + 1),
                    DisplayPath(reader.FileName()), std::to_string(reader.Count())));
        }
        indices.push_back(request.which);
    } else {
        // No tag set and a negative `which` select every reference, 0 to Count - 1.
        indices.resize(static_cast<std::size_t>(reader.Count()));
        std::iota(indices.begin(), indices.end(), 0);
    }
    return Outcome::Ok();
}

// The positions to list: without `keep`, one of each group of suspected duplicates, the one with
// the longest block (the earlier on a tie).
std::vector<std::int32_t> WithoutDuplicates(const SortTable& table,
                                            const std::vector<std::int32_t>& sorted,
                                            DisplayOrder order, bool keep, int& duplicates) {
    const std::vector<bool> marks =
        table.Duplicates(sorted, order, DuplicateTest::SourceAndAuthors);
    // marks[k] flags sorted[k]. The count is taken even when `keep` lists them all, so the report
    // still shows how many were found.
    duplicates = static_cast<int>(std::count(marks.begin(), marks.end(), true));
    std::vector<std::int32_t> kept;
    kept.reserve(sorted.size());
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        if (keep || !marks[k]) {
            kept.push_back(sorted[k]);
        }
    }
    return kept;
}

// The abstract/comment part of an entry: trimmed, its line breaks as "#L".
std::string AbstractOf(const TRefArrData& record) {
    const std::string comments = TrimBlanks(record[FieldIndex::Comments]);
    // "\r\n " is replaced first, so a continuation line's leading blank goes with its break:
    // "a\r\n b" becomes "a#Lb", not "a#L b".
    return ReplaceAll(ReplaceAll(comments, "\r\n ", "#L"), "\r\n", "#L");
}

// Renders and writes the entries; the references are read again one at a time.
Outcome WriteEntries(const ListRequest& request, const TFormatDesc& format,
                     const ListOptions& options, const SortTable& table,
                     const std::vector<std::int32_t>& positions, Progress& progress,
                     WritableFile& out, ListReport& report) {
    const std::unique_ptr<ListWriter> writer = MakeListWriter(request.kind);
    // Sort orders 2 to 4 number the entries even when the request does not ask for numbers.
    const bool numbered = request.numbered || (format.record.refListSortOrder >= 2 &&
                                               format.record.refListSortOrder <= 4);
    // A copy, so setting the LaTeX flag for this list leaves the caller's options as they are.
    RenderOptions render = options.render;
    render.latex = request.kind == ListOutput::Latex;
    if (Outcome r = writer->Begin(out); !r) {
        return r;
    }
    ReadBuffer buffer;
    std::string bytes;
    ListEntry entry;
    for (std::size_t k = 0; k < positions.size(); ++k) {
        if (progress.AbortRequested()) {
            return Outcome::Aborted();
        }
        const SortTable::Row& row = table[positions[k]];
        // Deleted rows are skipped before counting, so the labels of the written entries stay
        // consecutive.
        if (row.deleted) {
            continue;
        }
        if (Outcome r = request.references->ReadRaw(row.record.index, bytes, &buffer); !r) {
            return r;
        }
        const TRefArrData record = ParseReference(bytes, false).data;
        // Counted before labelling, so the first entry gets number 1.
        ++report.entries;
        entry.label = numbered ? NumberLabel(format, format.record.numberingStyle, report.entries)
                               : std::string();
        RenderReference(format, true, record, entry.text, render);
        entry.abstractPart = request.includeAbstract ? AbstractOf(record) : std::string();
        if (Outcome r = writer->Write(out, entry); !r) {
            return r;
        }
        // Updated every 128 entries, starting with the first; the maximum is set once the loop
        // ends.
        if (k % 128 == 0) {
            progress.SetProgress(Permille(k, positions.size()));
        }
    }
    progress.SetProgress(Progress::kMaximum);
    return writer->End(out);
}

} // namespace

ListReport MakeReferenceList(FileSystem& fs, const ListRequest& request, const TFormatDesc& format,
                             const ListOptions& options, Progress& progress) {
    ListReport report;
    std::vector<int> indices;
    if (report.outcome =
            CheckOutputFile(fs, request.output, *request.references, {format.FileName()});
        !report.outcome) {
        return report;
    }
    if (report.outcome = ScopeOf(request, indices); !report.outcome) {
        return report;
    }
    progress.SetStatus(Message(msg::ZerOrev::ReadingReferences));
    SortTable table;
    if (report.outcome = table.Read(*request.references, indices, options.render.journals,
                                    options.collation, &progress, {});
        !report.outcome) {
        return report;
    }
    for (int p = 0; p < table.Size(); ++p) {
        // Ruined rows are reported by their 1-based numbers in the file.
        if (table[p].ruined) {
            report.unparsed.push_back(table[p].record.index + 1);
        }
    }
    progress.SetStatus(Message(msg::ZerOrev::SortingReferences));
    progress.SetProgress(0);
    std::vector<std::int32_t> sorted;
    // A false result from Sort is reported as an abort.
    if (!table.Sort(request.order, &progress, {}, sorted)) {
        report.outcome = Outcome::Aborted();
        return report;
    }
    const std::vector<std::int32_t> positions =
        WithoutDuplicates(table, sorted, request.order, request.keepDuplicates, report.duplicates);
    progress.SetStatus(Message(msg::ZerOrev::WritingReferences));
    progress.SetProgress(0);
    report.outcome = WriteOutputFile(
        fs, request.output,
        [&](WritableFile& out) {
            return WriteEntries(request, format, options, table, positions, progress, out, report);
        },
        NameChosenBy::User);
    // After a failed or aborted write no entries are reported, while the unparsed numbers and the
    // duplicate count stay.
    if (!report.outcome) {
        report.entries = 0;
    }
    return report;
}

// Request and format are moved into the job and options copied; `fs` is captured by reference, so
// it must outlive the thread.
TZerOrev::TZerOrev(FileSystem& fs, ListRequest request, TFormatDesc format, ListOptions options,
                   Progress& progress)
    : JobThread<ListReport>(
          [&fs, request = std::move(request), format = std::move(format), options](Progress& p) {
              return MakeReferenceList(fs, request, format, options, p);
          },
          progress, &gListGate, Message(msg::Threads::Listing)) {}

} // namespace cvx
