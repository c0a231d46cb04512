/*
 * Runs the shared jobs on one reference file. Each job checks user numbers, which start at 1, and
 * turns them into zero-based indices before calling TReferenceFile or its ReferenceReader. Both
 * openings stat the file first, so a missing or too-short file gets its own message before any map
 * is built. Jobs that change tags save them straight away. ReplaceTags compares the reader's stamp
 * and the reference count, so tags computed from an earlier reading are never applied to a changed
 * file.
 */
#include "refstore/ReferenceJobs.h"

#include "refstore/LineEnds.h"
#include "text/Catalogue.h"
#include "text/FileNames.h"
#include "text/Markup.h"
#include "text/StringPrimitives.h"

namespace cvx {

namespace {

// The shortest text that can hold a reference: an empty line and a character.
constexpr std::uint64_t kSmallestReferenceFile = 3;

// The markers with which the one-line form delimits a title for the list view's emphasis.
constexpr std::string_view kTitleMarker = "!T!T!T";

// Valid numbers run from 1 to RefCount inclusive, so an empty file refuses every number. For
// example, 0, or 5 in a file of 4, is refused with the number, the file and the count.
Outcome CheckNumber(const TReferenceFile& file, int number) {
    if (number < 1 || number > file.RefCount()) {
        return Outcome::Error(Msg(msg::FileOpen::ReferenceBeyondEnd, std::to_string(number),
                                  DisplayPath(file.FileName()), std::to_string(file.RefCount())));
    }
    return Outcome::Ok();
}

// The blank test comes first: "A 12" fails for its space even though it has a digit, and "abc"
// fails for lacking a digit. A tab counts as a blank.
Outcome CheckReprintNumber(const std::string& reprintNumber) {
    if (reprintNumber.find_first_of(" \t") != std::string::npos) {
        return Outcome::Error(Message(msg::FileOpen::ReprintNumberHasSpaces));
    }
    if (!HasDigit(reprintNumber)) {
        return Outcome::Error(Message(msg::FileOpen::ReprintNumberLacksDigit));
    }
    return Outcome::Ok();
}

// Refuses a missing file, and one too short to hold a reference, before a map is built for it.
Outcome CheckOpenable(FileSystem& fs, const std::string& name) {
    const FileInfo info = fs.Stat(name);
    if (!info.exists) {
        return Outcome::Error(Msg(msg::FileOpen::NoSuchFile, DisplayPath(name)));
    }
    // A pipe or a device has no size to speak of: opening refuses it for what it is.
    if (info.isRegular && info.size < kSmallestReferenceFile) {
        // Only a regular file under kSmallestReferenceFile bytes (that is, under 3) ends here; any
        // other kind goes on to the open.
        return Outcome::Error(Msg(msg::RefWin::FileEmpty, DisplayPath(name)));
    }
    return Outcome::Ok();
}

} // namespace

Outcome OpenReferenceFile(TReferenceFile& file, const std::string& name, Progress* progress,
                          DisplayOrder order) {
    // The progress is handed over before the check, so the file's own open reports to it. This
    // check always uses the default file system, while OpenReferenceText uses the one it is given.
    file.SetProgress(progress);
    if (Outcome r = CheckOpenable(FileSystem::Default(), name); !r) {
        return r;
    }
    return file.Open(name, order);
}

Outcome OpenReferenceText(FileSystem& fs, const std::string& name, Progress* progress,
                          std::shared_ptr<const ReferenceReader>& reader, const WriteLock* held) {
    if (Outcome r = CheckOpenable(fs, name); !r) {
        return r;
    }
    return OpenReferenceReader(fs, name, progress, false, reader, held);
}

bool RefusedForLineEnds(const Outcome& opening) {
    // The refusal names the kind of line ends the file has (Citavox 1 to 3).
    const std::string& text = opening.message();
    // The test matches message text: it looks for the catalogue text of any of the three line-end
    // kinds inside the refusal. An outcome that is ok never counts.
    return !opening.ok() && (text.find(Message(msg::Citavox::LfOnly)) != std::string::npos ||
                             text.find(Message(msg::Citavox::CrOnly)) != std::string::npos ||
                             text.find(Message(msg::Citavox::Mixed)) != std::string::npos);
}

Outcome GoToReference(TReferenceFile& file, int number) {
    if (Outcome r = CheckNumber(file, number); !r) {
        return r;
    }
    // The number minus one is the file-order index, and AbsoluteToDisplay turns it into the
    // position GoTo expects. For example, number 3 is index 2 wherever the display order places
    // it.
    return file.GoTo(file.AbsoluteToDisplay(number - 1));
}

std::string PlainSingleLine(const StoredReference& ref) {
    // The title markers are stripped before the markup codes are converted, so none of them reach
    // the plain text.
    return CodesToPlainText(
        ReplaceAll(SingleLineText(ref.data, ref.split.guessedType), kTitleMarker, ""));
}

RefStatus StatusOf(const StoredReference& ref) {
    // The checks are ordered: deleted beats suspect, and suspect beats ruined. A reference that is
    // deleted and ruined is reported as Deleted.
    if (ref.deleted) {
        return RefStatus::Deleted;
    }
    if (ref.suspect) {
        return RefStatus::Suspect;
    }
    return ref.ruined ? RefStatus::Ruined : RefStatus::FormallyCorrect;
}

Outcome ListReferences(const TReferenceFile& file, const FormalCheck& check,
                       std::vector<ListedReference>& list) {
    list.clear();
    // The local shared_ptr keeps the reader alive for the whole loop.
    const std::shared_ptr<const ReferenceReader> reader = file.Reader();
    const ReferenceView& view = file.View();
    const int visible = view.VisibleCount();
    list.reserve(static_cast<std::size_t>(visible));
    ReadBuffer buffer;
    StoredReference ref;
    // The buffer and the parsed reference are reused for every position, and each parse overwrites
    // the last.
    for (int pos = 0; pos < visible; ++pos) {
        const int index = view.DisplayToAbsolute(pos);
        // The first failing parse ends the job with its outcome; entries already pushed stay in
        // the list.
        if (Outcome r = reader->Parse(index, true, check, ref, &buffer); !r) {
            return r;
        }
        // The stored number is index + 1, in file order, even when the display order differs.
        list.push_back({index + 1, StatusOf(ref), file.IsTagged(index), PlainSingleLine(ref)});
    }
    return Outcome::Ok();
}

Outcome ShowReference(const TReferenceFile& file, int number, const FormalCheck& check,
                      ShownReference& shown) {
    if (Outcome r = CheckNumber(file, number); !r) {
        return r;
    }
    StoredReference ref;
    // This parses the file-order index directly and leaves the file's current reference unchanged.
    if (Outcome r = file.Reader()->Parse(number - 1, true, check, ref); !r) {
        return r;
    }
    shown.number = number;
    shown.status = StatusOf(ref);
    // The parts are moved out of the local reference, which is discarded right after.
    shown.identification = std::move(ref.split.identification);
    shown.proper = std::move(ref.split.proper);
    shown.abstractPart = std::move(ref.split.abstractPart);
    shown.data = std::move(ref.data);
    return Outcome::Ok();
}

Outcome ReadReference(const TReferenceFile& file, int number, TRefArrData& record) {
    if (Outcome r = CheckNumber(file, number); !r) {
        return r;
    }
    StoredReference ref;
    if (Outcome r = file.Reader()->Parse(number - 1, false, {}, ref); !r) {
        return r;
    }
    record = std::move(ref.data);
    return Outcome::Ok();
}

Outcome TagReferences(TReferenceFile& file, std::string_view sequence, bool absolute) {
    // The tags are saved only when the sequence was accepted.
    if (Outcome r = file.TagSequence(sequence, absolute, true); !r) {
        return r;
    }
    return file.SaveTags();
}

Outcome ReplaceTags(TReferenceFile& file, const RefSet& set, const ReferenceReader& madeFrom) {
    // The set is refused when the file is closed, when its reader has another stamp, or when the
    // set's size differs from the reference count.
    if (!file.IsOpen() || file.Reader()->Stamp() != madeFrom.Stamp() ||
        set.Size() != file.RefCount()) {
        return Outcome::Error(
            Msg(msg::Citavox::FileChangedDuringJob, DisplayPath(file.FileName())));
    }
    file.TaggedSet() = set;
    return file.SaveTags();
}

Outcome TagFoundReferences(TReferenceFile& file, const RefSet& found,
                           const ReferenceReader& madeFrom, int& untagged) {
    untagged = 0;
    // With nothing found, this returns Ok and leaves untagged at 0, without checking the stamp.
    if (found.Count() == 0) {
        return Outcome::Ok();
    }
    int lost = 0;
    // This counts the current tags that found lacks, before ReplaceTags overwrites them. For
    // example, tags {1,2,5} with found {2,3} gives 2.
    for (int i = 0; i < file.RefCount(); ++i) {
        lost += file.IsTagged(i) && !found.Test(i) ? 1 : 0;
    }
    Outcome r = ReplaceTags(file, found, madeFrom);
    if (r) {
        untagged = lost;
    }
    return r;
}

Outcome DeleteReferences(TReferenceFile& file, const std::vector<int>& numbers) {
    std::vector<int> indices;
    // Every number is checked before DeleteAt, so one bad number deletes nothing. Duplicate
    // numbers go through unchanged.
    for (int n : numbers) {
        if (Outcome r = CheckNumber(file, n); !r) {
            return r;
        }
        indices.push_back(n - 1);
    }
    return file.DeleteAt(indices);
}

Outcome DeleteTaggedReferences(TReferenceFile& file, int& deleted) {
    // The count is taken before deleting and is reset to 0 if the deletion fails.
    deleted = file.TaggedCount();
    if (deleted == 0) {
        return Outcome::Ok();
    }
    if (Outcome r = file.DeleteTagged(); !r) {
        deleted = 0;
        return r;
    }
    return Outcome::Ok();
}

Outcome AppendReferences(TReferenceFile& file, const std::string& otherFile, ReferenceScope scope,
                         int number, int& appended) {
    appended = 0;
    // For the current reference, the cursor is moved first and AppendTo is told not to take the
    // tags.
    if (scope == ReferenceScope::Current) {
        if (Outcome r = GoToReference(file, number); !r) {
            return r;
        }
        if (Outcome r = file.AppendTo(otherFile, false); !r) {
            return r;
        }
        appended = 1;
        return Outcome::Ok();
    }
    // Every reference that is not deleted goes as if it were tagged; the user's tags come back
    // afterwards, whatever the outcome.
    const RefSet tags = file.TaggedSet();
    // Only AllPresent swaps in the present set; the tagged scope uses the user's tags as they are.
    if (scope == ReferenceScope::AllPresent) {
        file.TaggedSet() = file.PresentSet();
    }
    const int count = file.TaggedCount();
    // With a count of 0, AppendTo is not called, so nothing is written.
    Outcome r = count == 0 ? Outcome::Ok() : file.AppendTo(otherFile, true);
    // The saved tags are put back whether the append succeeded or not.
    file.TaggedSet() = tags;
    if (r.ok()) {
        appended = count;
    }
    return r;
}

Outcome ApplyReprintNumbers(TReferenceFile& file, bool apply, ReferenceScope scope, int number,
                            const std::string& reprintNumber) {
    // The reprint number is checked before the cursor is moved, so a bad one leaves the current
    // reference where it was.
    if (Outcome r = CheckReprintNumber(reprintNumber); !r) {
        return r;
    }
    if (scope == ReferenceScope::Current) {
        // Only the current scope moves the cursor; the other scopes pass number on unused.
        if (Outcome r = GoToReference(file, number); !r) {
            return r;
        }
    }
    return file.RewriteReprintNumbers(apply, scope, reprintNumber);
}

Outcome RepairLineEnds(const std::string& name, bool& changed) {
    changed = false;
    // Only existence is checked here, not size; FixLineEnds reports any other failure itself.
    if (!FileSystem::Default().Stat(name).exists) {
        return Outcome::Error(Msg(msg::FileOpen::NoSuchFile, DisplayPath(name)));
    }
    // The repair says itself what failed: opening, holding or writing the file.
    return FixLineEnds(FileSystem::Default(), name, changed);
}

} // namespace cvx
