#pragma once
// The changes the desktop program makes to a reference file, each a DocumentCommand: setting the
// tags (by hand, by numbers, or as a search, a structure check or a display sort found them),
// deleting references, compressing, and appending texts dropped from another window.

#include "refstore/RefSet.h"
#include "shell/DocumentCommand.h"

#include <memory>
#include <string>
#include <vector>

namespace cvx {

class ReferenceReader;

// The tags become `tags` (deleted references are never tagged) and are saved.
class SetTagsCommand : public DocumentCommand {
public:
    // Tags the user chose, reference by reference or as a whole (toggling, inverting, clearing,
    // tagging by numbers).
    static std::unique_ptr<SetTagsCommand> Chosen(RefSet tags);
    // Tags a search found in the text the document shows: they replace the user's.
    static std::unique_ptr<SetTagsCommand> Found(RefSet tags);
    // Tags a job found in the text `madeFrom` (a structure check, a display sort): stored only
    // while the file still holds that text.
    static std::unique_ptr<SetTagsCommand> FoundBy(RefSet tags,
                                                   std::shared_ptr<const ReferenceReader> madeFrom);

    unsigned Touched() const override { return Tags; }
    int UntagsFound(const TReferenceFile& file) const override;
    Outcome Apply(TReferenceFile& file, Progress* progress) override;

private:
    SetTagsCommand(RefSet tags, bool found, std::shared_ptr<const ReferenceReader> madeFrom);

    RefSet tags_;
    bool found_;
    std::shared_ptr<const ReferenceReader> madeFrom_;
};

// Deletes references by their numbers (from 1, in file order), in one hold of the file.
class DeleteReferencesCommand : public DocumentCommand {
public:
    explicit DeleteReferencesCommand(std::vector<int> numbers) : numbers_(std::move(numbers)) {}
    unsigned Touched() const override { return Text | Tags; }
    Outcome Apply(TReferenceFile& file, Progress* progress) override;

private:
    std::vector<int> numbers_;
};

// Deletes the tagged references and drops their tags.
class DeleteTaggedCommand : public DocumentCommand {
public:
    unsigned Touched() const override { return Text | Tags; }
    Outcome Apply(TReferenceFile& file, Progress* progress) override;
};

// Removes the deleted references from the file for good.
class CompressCommand : public DocumentCommand {
public:
    unsigned Touched() const override { return Text | Tags; }
    Outcome Apply(TReferenceFile& file, Progress* progress) override;
};

// Appends reference texts, each followed by an empty line (dropped from another window's list).
class AppendTextsCommand : public DocumentCommand {
public:
    explicit AppendTextsCommand(std::string texts) : texts_(std::move(texts)) {}
    unsigned Touched() const override { return Text; }
    Outcome Apply(TReferenceFile& file, Progress* progress) override;

private:
    std::string texts_;
};

} // namespace cvx
