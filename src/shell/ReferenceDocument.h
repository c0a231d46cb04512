#pragma once
// One open reference file as the desktop program holds it, apart from the window that shows it:
// the file with its cursor and reference sets, the watcher that notices another program's
// changes, the searches on it, and every change of it as a command object (DocumentCommand)
// applied through Execute. A change that fails leaves the document as it was: the text
// untouched and the tags those the file holds. Signals tell the window and the main window's
// command state what changed.

#include "joboptions/JobOptions.h"
#include "refstore/ReferenceFile.h"
#include "search/SearchResult.h"
#include "shell/DocumentCommand.h"
#include "text/Outcome.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cvx {

class ProgramState;

class ReferenceDocument : public QObject {
    Q_OBJECT
public:
    explicit ReferenceDocument(ProgramState& program, QObject* parent = nullptr);
    ~ReferenceDocument() override;

    // Opens the file in the display order of the settings and watches it. A missing file and
    // one too short to hold a reference are refused with their own messages.
    Outcome Open(const std::string& name, Progress* progress);
    bool IsOpen() const { return file_.IsOpen(); }
    const std::string& FileName() const { return file_.FileName(); }
    const TReferenceFile& File() const { return file_; }
    // The options the document reads with: journal names, rendering, the thesaurus.
    const JobOptions& Options() const { return *options_; }
    // Reads the options anew (after the settings changed).
    void ReadOptions();

    // ---- Moving and showing: the file's text stays as it is ----
    // A failed move disconnects the document.
    bool GoTo(int displayPosition);
    // The order the document shows afterwards (the file's own when no stored order fits).
    DisplayOrder SetDisplayOrder(DisplayOrder kind);
    // False when tagged-only mode was asked for with nothing tagged.
    bool SetTaggedOnly(bool on);
    // Finds the next reference that `expression` matches and makes it current, through the word
    // index when `indexed`; the program's hit words follow.
    Outcome Find(std::string_view expression, bool indexed, Progress* progress,
                 SearchResult& result);
    // Marks the references `expression` matches in the located set.
    Outcome Locate(std::string_view expression, bool indexed, Progress* progress,
                   SearchResult& result);
    // Takes references out of the located set; every one with `all`.
    void Unlocate(const std::vector<int>& indices, bool all);
    // The tags a tagging search would give, the document left as it was; with `addToTagged` the
    // references found are added to those tagged.
    Outcome FindTags(std::string_view expression, bool indexed, bool addToTagged,
                     Progress* progress, SearchResult& result, RefSet& tags);

    // ---- Changing the file ----
    // The read-only refusal ("... is read-only (write-protected) ..."), before anything is asked.
    Outcome CheckWritable() const;
    // Applies a change. When it would untag references the user did not name, the question
    // (SetUntagQuestion) comes first; a No is an aborted outcome. A failure leaves the text as it
    // was and reads the tags the file holds anew.
    Outcome Execute(DocumentCommand& command, Progress* progress = nullptr);
    // Asked with the number of tagged references a change would untag; false keeps the tags.
    void SetUntagQuestion(std::function<bool(int untagged)> ask) {
        untagQuestion_ = std::move(ask);
    }
    // Appends the current or the tagged references to another reference file; this file stays as
    // it is. `appended` counts them.
    Outcome AppendTo(const std::string& destination, bool tagged, int& appended);
    // Maps the file anew (the remap command, after a background operation), keeping the current
    // reference; a failure disconnects the document.
    bool Refresh();

    // ---- Background operations ----
    // Another operation works on the file: nothing is changed through the document meanwhile,
    // and while busy it shows its first reference. Ending it maps the file anew and goes back.
    void SetBusy(bool busy);
    bool Busy() const { return busy_; }

signals:
    void CurrentChanged();
    // The tags changed; the rows stay (in tagged-only mode RowsChanged follows).
    void TagsChanged();
    // The rows changed: the text, the order or the tagged-only mode.
    void RowsChanged();
    void BusyChanged(bool busy);
    // Another program changed the file; it was mapped anew.
    void ChangedOutside();
    // The file can no longer be read (`why`, code page 1252, may be empty).
    void Disconnected(const std::string& why);

private:
    void Disconnect(const Outcome& why);
    void Watch();
    void RememberStamp();
    void FileChangedOnDisk();
    // After tags changed: an emptied tagged-only list shows every reference again.
    void TagsNowChanged();
    void RecordSearch(SearchMode mode, const SearchResult& result, const Outcome& searched);
    Outcome RunSearch(std::string_view expression, SearchMode mode, bool indexed,
                      Progress* progress, SearchResult& result);

    ProgramState& program_;
    TReferenceFile file_;
    std::shared_ptr<const JobOptions> options_;
    std::function<bool(int)> untagQuestion_;
    bool busy_ = false;
    int busyPosition_ = 0; // the display position to go back to after the operation
    // The size and time of the file when this document last read or wrote it, so that its own
    // writes are not taken for another program's.
    qint64 knownSize_ = -1;
    qint64 knownTime_ = -1;
    QFileSystemWatcher watcher_;
    QTimer watchTimer_;
};

} // namespace cvx
