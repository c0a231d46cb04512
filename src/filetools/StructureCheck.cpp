/*
 * Checks each reference that is not deleted against the format rules of a scope and gathers the
 * faulty ones in a set indexed by file position. CheckReferenceStructure does the reading and
 * judging over a shared reader, reporting a running count of faulty references through the
 * progress detail. CheckFileStructure adds tagging of the found references in the file, and
 * TCheckFormatDisplay runs the check alone on a job thread.
 */
#include "filetools/StructureCheck.h"

#include "refstore/ReferenceFile.h"
#include "refstore/ReferenceJobs.h"
#include "refstore/ReferenceReader.h"
#include "text/Catalogue.h"
#include "text/Progress.h"

namespace cvx {

namespace {

// Passed to every TCheckFormatDisplay, so all check threads share this one gate.
RunGate gCheckGate;

} // namespace

CheckReport CheckReferenceStructure(const std::shared_ptr<const ReferenceReader>& reader,
                                    CheckKind scope, const FormalCheck& journals,
                                    Progress& progress) {
    CheckReport report;
    const int count = reader->Count();
    report.references = count;
    report.faulty = RefSet(count);
    progress.SetDetail(Message(msg::CheckFormat::NoFormalErrors));
    ReadBuffer buffer;
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        if (progress.AbortRequested()) {
            report.outcome = Outcome::Aborted(Message(msg::CheckFormat::CheckAborted));
            return report;
        }
        // Deleted references are skipped but still count in report.references and in the progress
        // bar.
        if (!reader->IsDeleted(i)) {
            if (report.outcome = reader->ReadRaw(i, bytes, &buffer); !report.outcome) {
                return report;
            }
            // A reference that could not be parsed is judged by the fields that could be read:
            // a chapter without its publisher breaks the source rules, not the others. One longer
            // than the map can give breaks every rule: no writer of ours makes one.
            if (reader->TooLong(i) ||
                ReferenceFormatFaulty(ParseReference(bytes, false).data, scope, journals)) {
                report.faulty.Set(i);
                progress.SetDetail(
                    Msg(msg::CheckFormat::RefsWithProblems, std::to_string(report.faulty.Count())));
            }
        }
        // Progress is set every 64 references and at the last one: with a count of 130 it is set
        // after references 1, 65, 129 and 130.
        if (i % 64 == 0 || i + 1 == count) {
            progress.SetProgress(Permille(i + 1, count));
        }
    }
    return report;
}

CheckReport CheckFileStructure(TReferenceFile& file, CheckKind scope, const FormalCheck& journals,
                               Progress& progress) {
    const std::shared_ptr<const ReferenceReader> reader = file.Reader();
    CheckReport report = CheckReferenceStructure(reader, scope, journals, progress);
    // Tagging runs only after a complete check, so an aborted or failed check leaves the file's
    // tags as they were.
    if (report.outcome) {
        report.outcome = TagFoundReferences(file, report.faulty, *reader, report.untagged);
    }
    return report;
}

TCheckFormatDisplay::TCheckFormatDisplay(std::shared_ptr<const ReferenceReader> reader,
                                         CheckKind scope, FormalCheck journals, Progress& progress)
    : JobThread<CheckReport>(
          [reader = std::move(reader), scope, journals](Progress& p) {
              return CheckReferenceStructure(reader, scope, journals, p);
          },
          progress, &gCheckGate, Message(msg::Threads::CheckingStructure)) {}

} // namespace cvx
