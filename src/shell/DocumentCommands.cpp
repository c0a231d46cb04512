/*
 * Carries out each change of a reference file. Three factories build a SetTagsCommand that differs
 * by whether a search found the tags and whether it carries the text they were found in. Each
 * Apply hands the file to a file method or a reference job and returns that outcome unchanged.
 */
#include "shell/DocumentCommands.h"

#include "refstore/ReferenceFile.h"
#include "refstore/ReferenceJobs.h"
#include "text/Catalogue.h"
#include "text/FileNames.h"

namespace cvx {

std::unique_ptr<SetTagsCommand> SetTagsCommand::Chosen(RefSet tags) {
    return std::unique_ptr<SetTagsCommand>(new SetTagsCommand(std::move(tags), false, nullptr));
}

std::unique_ptr<SetTagsCommand> SetTagsCommand::Found(RefSet tags) {
    return std::unique_ptr<SetTagsCommand>(new SetTagsCommand(std::move(tags), true, nullptr));
}

std::unique_ptr<SetTagsCommand>
SetTagsCommand::FoundBy(RefSet tags, std::shared_ptr<const ReferenceReader> madeFrom) {
    return std::unique_ptr<SetTagsCommand>(
        new SetTagsCommand(std::move(tags), true, std::move(madeFrom)));
}

SetTagsCommand::SetTagsCommand(RefSet tags, bool found,
                               std::shared_ptr<const ReferenceReader> madeFrom)
    : tags_(std::move(tags)), found_(found), madeFrom_(std::move(madeFrom)) {}

// Hand-chosen tags never count as lost. Found tags sized for another reference count count every
// tagged reference. Otherwise only references tagged now but absent from the new set count: tagged
// {2,5,7} replaced by {5} gives 2.
int SetTagsCommand::UntagsFound(const TReferenceFile& file) const {
    if (!found_ || tags_.Size() != file.RefCount()) {
        return found_ ? file.TaggedCount() : 0;
    }
    const RefSet& now = file.TaggedSet();
    int lost = 0;
    for (const int tagged : now.Members()) {
        lost += tags_.Test(tagged) ? 0 : 1;
    }
    return lost;
}

Outcome SetTagsCommand::Apply(TReferenceFile& file, Progress* /*progress*/) {
    if (madeFrom_) {
        // With a source text, ReplaceTags receives it and the tags, and its outcome is returned.
        return ReplaceTags(file, tags_, *madeFrom_);
    }
    // A set sized for another reference count means the file's text changed since the tags were
    // made, so nothing is stored.
    if (tags_.Size() != file.RefCount()) {
        return Outcome::Error(
            Msg(msg::Citavox::FileChangedDuringJob, DisplayPath(file.FileName())));
    }
    // The intersection with the present set keeps deleted references untagged even if the set
    // names them.
    file.TaggedSet() = RefSet::And(tags_, file.PresentSet());
    return file.SaveTags();
}

Outcome DeleteReferencesCommand::Apply(TReferenceFile& file, Progress* /*progress*/) {
    return DeleteReferences(file, numbers_);
}

Outcome DeleteTaggedCommand::Apply(TReferenceFile& file, Progress* /*progress*/) {
    int deleted = 0;
    // The number deleted is not used; only the outcome is returned.
    return DeleteTaggedReferences(file, deleted);
}

Outcome CompressCommand::Apply(TReferenceFile& file, Progress* progress) {
    // The progress is set only for the compression and cleared after it, so the file keeps no
    // pointer to it past this call.
    file.SetProgress(progress);
    Outcome compressed = file.Compress();
    file.SetProgress(nullptr);
    return compressed;
}

Outcome AppendTextsCommand::Apply(TReferenceFile& file, Progress* /*progress*/) {
    return file.AppendText(texts_);
}

} // namespace cvx
