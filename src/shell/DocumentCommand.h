#pragma once
// A change of a reference file as an object: the desktop program changes a file only by handing
// its document one of these (DocumentCommands.h), so that a change that fails leaves the
// document as it was, and the changes of a session can be kept as a stack to undo.

#include "text/Outcome.h"

namespace cvx {

class Progress;
class TReferenceFile;

class DocumentCommand {
public:
    // What a change touches, for the document's signals.
    enum Touches : unsigned {
        Nothing = 0,
        Tags = 1, // the tags (rows stay)
        Text = 2, // the references (rows are taken anew)
    };

    DocumentCommand() = default;
    DocumentCommand(const DocumentCommand&) = delete;
    DocumentCommand& operator=(const DocumentCommand&) = delete;
    virtual ~DocumentCommand() = default;

    virtual unsigned Touched() const = 0;
    // How many tagged references of `file` the change would untag that the user did not name
    // (a search, a structure check or a display sort replacing the tags). Before any of this can
    // be undone, the document asks the user first when there are some.
    virtual int UntagsFound(const TReferenceFile& /*file*/) const { return 0; }
    // Makes the change. A failure leaves the text as it was, and the document reads the tags the
    // file holds for it anew.
    virtual Outcome Apply(TReferenceFile& file, Progress* progress) = 0;
};

} // namespace cvx
