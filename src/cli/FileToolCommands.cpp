/*
 * Runs the sort, compare, check and order commands. Each command checks its positionals and
 * options, reads the job options from the settings store and creates a TerminalProgress, whose
 * status lines are hidden with --json. It then calls one engine and prints either a single JSON
 * object on standard output or catalogue messages through PrintLine. An engine failure goes
 * through Fail or FailWriting and gives kFailure, while malformed arguments give kUsageError
 * through Usage. References that could not be parsed are warned about on standard error, so
 * standard output still holds only the result.
 */
#include "cli/FileToolCommands.h"

#include "filetools/FileComparer.h"
#include "filetools/FileSorter.h"
#include "filetools/StructureCheck.h"
#include "joboptions/JobOptions.h"
#include "refstore/DisplaySorter.h"
#include "refstore/ReferenceFile.h"
#include "refstore/ReferenceJobs.h"
#include "settings/SettingsStore.h"
#include "text/Cp1252.h"
#include "text/FileNames.h"

#include <iostream>

namespace cvx::cli {

namespace {

// The command line's names of the structure check's scopes, in the order of their kinds.
constexpr std::string_view kScopeNames[] = {"all", "year", "names", "source", "journals"};

// Accepts --scope as a name from kScopeNames or as the kind's number, so "year" and "1" both give
// the second kind. Without the option, the kind saved in the settings is used. An unknown value is
// reported here and yields nullopt, which the caller turns into kUsageError.
std::optional<CheckKind> ScopeOption(const Args& args, CheckKind fallback) {
    const std::optional<std::string> named = args.Value("--scope");
    if (!named) {
        return fallback;
    }
    // Indexes kScopeNames with each kind's number, so the array needs one entry for every kind up
    // to JournalNames, in the same order.
    for (int k = 0; k <= static_cast<int>(CheckKind::JournalNames); ++k) {
        if (*named == kScopeNames[k] || *named == std::to_string(k)) {
            return static_cast<CheckKind>(k);
        }
    }
    Fail(Msg(msg::CliFileTools::UnknownScope, Utf8ToCp1252(*named)));
    return std::nullopt;
}

} // namespace

// Sorts the file named by the first positional into the file named by the second, in the chosen
// display order, with the destination mode taken from --append or --replace.
int RunSort(const Args& args) {
    const auto usage = [] { return Usage({msg::CliFileTools::UsageSort}); };
    // DestinationOption is nullopt when both --append and --replace are given. That case is a
    // usage error, as are a wrong positional count, a valued option without its value and an
    // unknown option.
    const std::optional<DestinationMode> mode = DestinationOption(args);
    if (args.Positional().size() != 2 || !args.Complete() || !mode ||
        args.Unknown({"--order", "--duplicates", "--append", "--replace", "--json"})) {
        return usage();
    }
    // Duplicates are dropped unless --duplicates is mark; any value other than drop or mark is a
    // usage error.
    const std::string duplicates = args.Value("--duplicates").value_or("drop");
    if (duplicates != "drop" && duplicates != "mark") {
        return usage();
    }
    const JobOptions options = JobOptions::Read(SettingsStore());
    // Falls back to the sort order saved in the settings. OrderOption has already printed why a
    // bad name fails, so only the status is returned here.
    const std::optional<DisplayOrder> order = OrderOption(args, options.sortOrder);
    if (!order) {
        return kUsageError;
    }
    const SortRequest request{args.Positional()[0], args.Positional()[1], *order,
                              duplicates == "mark", *mode};
    TerminalProgress progress(TerminalProgress::For(args));
    const SortReport report =
        SortReferenceFile(FileSystem::Default(), request, options.Sort(), progress);
    // FailWriting is used so that a destination that already exists is reported together with the
    // way to write into it.
    if (!report.outcome) {
        return FailWriting(report.outcome, request.destination);
    }
    // The warning goes to standard error even in JSON mode, and the same numbers also appear in
    // the JSON object.
    WarnUnparsed(msg::CliFileTools::Unparsed, report.unparsed);
    if (args.Has("--json")) {
        // Reports the counts of written, duplicate and deleted references and the unparsed
        // reference numbers.
        std::cout << "{\"written\": " << report.written << ", \"duplicates\": " << report.duplicates
                  << ", \"deleted\": " << report.deleted
                  << ", \"unparsed\": " << JsonNumbers(report.unparsed) << "}\n";
        return kSuccess;
    }
    PrintLine(Msg(msg::CliFileTools::Sorted, std::to_string(report.written),
                  DisplayPath(request.destination)));
    // The duplicate line says whether duplicates were marked (with --duplicates mark) or dropped;
    // nothing is printed when there are none.
    if (report.duplicates > 0) {
        PrintLine(Msg(request.keepDuplicates ? msg::CliFileTools::DuplicatesMarked
                                             : msg::CliFileTools::DuplicatesDropped,
                      std::to_string(report.duplicates)));
    }
    if (report.deleted > 0) {
        PrintLine(Msg(msg::CliFileTools::DeletedLeftOut, std::to_string(report.deleted)));
    }
    return kSuccess;
}

// Compares two files and reports how many references they have in common and how many are unique.
// With --write it also writes the common or the unique ones into a third file.
int RunCompare(const Args& args) {
    const auto usage = [] { return Usage({msg::CliFileTools::UsageCompare}); };
    const std::vector<std::string>& p = args.Positional();
    const std::optional<std::string> write = args.Value("--write");
    // "--write common|unique OUT.ref": the selection is the option's value, OUT the third
    // positional.
    const std::optional<DestinationMode> mode = DestinationOption(args);
    // --append and --replace are allowed only with --write. There must be three positionals with
    // --write and two without; for example, "compare a.ref b.ref --write unique out.ref" has
    // three.
    if (!args.Complete() || !mode || args.Unknown({"--write", "--append", "--replace", "--json"}) ||
        p.size() != (write ? 3U : 2U) || (write && *write != "common" && *write != "unique") ||
        (*mode != DestinationMode::New && !write)) {
        return usage();
    }
    const JobOptions options = JobOptions::Read(SettingsStore());
    TerminalProgress progress(TerminalProgress::For(args));
    // The engine gets the second positional before the first; its report carries both counts and
    // the references it could not parse.
    const CompareReport report =
        CompareFiles(FileSystem::Default(), p[1], p[0], options.Compare(), progress);
    if (!report.outcome) {
        return Fail(report.outcome);
    }
    WarnUnparsed(msg::CliFileTools::Unparsed, report.unparsed);
    if (write) {
        const CompareSelection which =
            *write == "common" ? CompareSelection::Common : CompareSelection::Unique;
        // WriteCompareResult fills written with the number of references it put into p[2].
        int written = 0;
        if (Outcome r = WriteCompareResult(FileSystem::Default(), report, which, p[2], *mode,
                                           progress, written);
            !r) {
            return FailWriting(r, p[2]);
        }
        if (!args.Has("--json")) {
            // For an empty selection, the message says there is nothing to write instead of giving
            // a count. Otherwise it says the references were appended, and for New or Replace that
            // a file was created with them.
            PrintLine(SelectedCount(report, which) == 0
                          ? Msg(msg::CliFileTools::NothingToWrite, DisplayPath(p[2]))
                          : Msg(*mode == DestinationMode::Append
                                    ? msg::VoxComp::RefsAppended
                                    : msg::VoxComp::FileCreatedWithRefs,
                                std::to_string(written), DisplayPath(p[2])));
        }
    }
    // The JSON object holds only the two counts, not the number written.
    if (args.Has("--json")) {
        std::cout << "{\"common\": " << report.commonCount << ", \"unique\": " << report.uniqueCount
                  << "}\n";
        return kSuccess;
    }
    PrintLine(Msg(msg::CliFileTools::CommonCount, std::to_string(report.commonCount)));
    PrintLine(Msg(msg::CliFileTools::UniqueCount, std::to_string(report.uniqueCount)));
    if (report.keyFileReused) {
        PrintLine(Message(msg::CliFileTools::KeyFileReused));
    }
    return kSuccess;
}

// Checks the structure of one file within the chosen scope, which defaults to the kind in the
// settings, and lists the references it suspects.
int RunCheck(const Args& args) {
    if (args.Positional().size() != 1 || !args.Complete() || args.Unknown({"--scope", "--json"})) {
        return Usage({msg::CliFileTools::UsageCheck});
    }
    const JobOptions options = JobOptions::Read(SettingsStore());
    const std::optional<CheckKind> scope = ScopeOption(args, options.checkKind);
    if (!scope) {
        return kUsageError;
    }
    TerminalProgress progress(TerminalProgress::For(args));
    TReferenceFile file;
    // OpenFile has already printed why the file cannot be used.
    if (!OpenFile(file, args.Positional()[0], progress)) {
        return kFailure;
    }
    const CheckReport report = CheckFileStructure(file, *scope, options.JournalCheck(), progress);
    if (!report.outcome) {
        return Fail(report.outcome);
    }
    // NumbersOf gives user numbers from 1 in file order, so the first and fourth references become
    // [1, 4].
    const std::vector<int> faulty = NumbersOf(report.faulty);
    if (args.Has("--json")) {
        std::cout << "{\"faulty\": " << JsonNumbers(faulty) << "}\n";
        return kSuccess;
    }
    const std::size_t n = faulty.size();
    // Chooses among three messages by count: no problems, one, or several with the count filled
    // in.
    PrintLine(n == 0   ? Message(msg::CheckFormat::NoSuspectedProblems)
              : n == 1 ? Message(msg::CheckFormat::OneSuspected)
                       : Msg(msg::CheckFormat::SomeSuspected, std::to_string(n)));
    if (n > 0) {
        PrintLine(Msg(msg::CliFileTools::FaultyNumbers, NumberList(faulty)));
    }
    if (report.untagged > 0) {
        PrintLine(Msg(msg::CliFileTools::TagsReplaced, std::to_string(report.untagged)));
    }
    return kSuccess;
}

// Computes the display orders of one file and reports suspected duplicates; with --tag-duplicates
// it also tags those duplicates in the file.
int RunOrder(const Args& args) {
    if (args.Positional().size() != 1 || args.Unknown({"--tag-duplicates", "--json"})) {
        return Usage({msg::CliFileTools::UsageOrder});
    }
    const JobOptions options = JobOptions::Read(SettingsStore());
    TerminalProgress progress(TerminalProgress::For(args));
    TReferenceFile file;
    if (!OpenFile(file, args.Positional()[0], progress)) {
        return kFailure;
    }
    // The same reader is given to the sort and to TagFoundReferences, so the tags refer to the
    // text that was examined.
    const std::shared_ptr<const ReferenceReader> reader = file.Reader();
    const DisplaySortReport report =
        SortDisplayOrders(FileSystem::Default(), reader, options.DisplaySort(), progress);
    if (!report.outcome) {
        return Fail(report.outcome);
    }
    // Tagging nothing leaves the tags the user had.
    const bool tag = args.Has("--tag-duplicates") && report.duplicates.Count() > 0;
    // TagFoundReferences fills untagged, which is printed with TagsReplaced when it is above zero.
    int untagged = 0;
    if (tag) {
        if (Outcome r = TagFoundReferences(file, report.duplicates, *reader, untagged); !r) {
            return Fail(r);
        }
    }
    const std::vector<int> duplicates = NumbersOf(report.duplicates);
    if (args.Has("--json")) {
        // "tagged" is true only when tagging took place, that is, when the option was given and at
        // least one duplicate was found.
        std::cout << "{\"references\": " << report.references
                  << ", \"duplicates\": " << JsonNumbers(duplicates)
                  << ", \"tagged\": " << (tag ? "true" : "false") << "}\n";
        return kSuccess;
    }
    PrintLine(Msg(msg::CliFileTools::OrdersStored, DisplayPath(file.FileName())));
    PrintLine(duplicates.empty()
                  ? Message(msg::CliFileTools::NoDuplicates)
                  : Msg(msg::CliFileTools::SuspectedDuplicates, NumberList(duplicates)));
    if (tag) {
        PrintLine(Message(msg::CliFileTools::DuplicatesTagged));
    }
    if (untagged > 0) {
        PrintLine(Msg(msg::CliFileTools::TagsReplaced, std::to_string(untagged)));
    }
    return kSuccess;
}

} // namespace cvx::cli
