#include "shell/ReferenceDocument.h"

#include "refstore/ReferenceJobs.h"
#include "search/IndexedSearch.h"
#include "search/SearchFile.h"
#include "settings/SettingsStore.h"
#include "shell/ProgramState.h"
#include "text/Catalogue.h"
#include "text/FileNames.h"
#include "text/HelpTopics.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace cvx {

namespace {

// A file changed outside is read again once it has been quiet this long.
constexpr int kWatchSettleMs = 300;

QString PathOf(const std::string& name) {
    return QString::fromStdString(name);
}

// Write-protected: we may not write it, or nobody may (which binds the superuser too, by intent).
bool WriteProtected(const QFileInfo& info) {
    constexpr QFileDevice::Permissions kAnyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return info.exists() && (!info.isWritable() || (info.permissions() & kAnyWrite) == 0);
}

} // namespace

ReferenceDocument::ReferenceDocument(ProgramState& program, QObject* parent)
    : QObject(parent), program_(program) {
    watchTimer_.setInterval(kWatchSettleMs);
    watchTimer_.setSingleShot(true);
    connect(&watchTimer_, &QTimer::timeout, this, &ReferenceDocument::FileChangedOnDisk);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { watchTimer_.start(); });
}

ReferenceDocument::~ReferenceDocument() = default;

void ReferenceDocument::ReadOptions() {
    options_ = std::make_shared<const JobOptions>(JobOptions::Read(SettingsStore()));
}

Outcome ReferenceDocument::Open(const std::string& name, Progress* progress) {
    ReadOptions();
    if (Outcome opened = OpenReferenceFile(file_, name, progress, options_->displayOrder);
        !opened) {
        return opened;
    }
    Watch();
    emit RowsChanged();
    return Outcome::Ok();
}

void ReferenceDocument::Watch() {
    if (!watcher_.files().isEmpty()) {
        watcher_.removePaths(watcher_.files());
    }
    watcher_.addPath(PathOf(file_.FileName()));
    RememberStamp();
}

void ReferenceDocument::RememberStamp() {
    const QFileInfo info(PathOf(file_.FileName()));
    knownSize_ = info.exists() ? info.size() : -1;
    knownTime_ = info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1;
}

// Another program (the command line, another instance) changed or removed the file: the document
// maps it anew, with the tags the file holds for its new text, or lets it go when it is gone.
void ReferenceDocument::FileChangedOnDisk() {
    const QString path = PathOf(file_.FileName());
    const QFileInfo info(path);
    if (!info.exists()) {
        Disconnect(
            Outcome::Error(Msg(msg::RefWin::FileDisconnected, DisplayPath(file_.FileName()))));
        return;
    }
    // An editor that replaces the file drops it from the watcher.
    if (!watcher_.files().contains(path)) {
        watcher_.addPath(path);
    }
    if (info.size() == knownSize_ && info.lastModified().toMSecsSinceEpoch() == knownTime_) {
        return;
    }
    if (busy_) {
        return; // the operation that writes it maps it when it ends
    }
    if (!Refresh()) {
        return;
    }
    emit ChangedOutside();
}

void ReferenceDocument::Disconnect(const Outcome& why) {
    watcher_.removePaths(watcher_.files());
    emit Disconnected(why.message());
}

// ---- Moving and showing ----

bool ReferenceDocument::GoTo(int displayPosition) {
    if (file_.VisibleCount() == 0) {
        return true;
    }
    if (Outcome moved = file_.GoTo(std::clamp(displayPosition, 0, file_.VisibleCount() - 1));
        !moved) {
        Disconnect(moved);
        return false;
    }
    emit CurrentChanged();
    return true;
}

DisplayOrder ReferenceDocument::SetDisplayOrder(DisplayOrder kind) {
    const int position = file_.CurrentPosition();
    const Outcome set = file_.SetDisplayOrder(kind);
    if (file_.CurrentPosition() < 0 && file_.VisibleCount() > 0) {
        (void)file_.GoTo(std::clamp(position, 0, file_.VisibleCount() - 1));
    }
    emit RowsChanged();
    if (!set) {
        Disconnect(set);
    }
    return file_.DisplayKind();
}

bool ReferenceDocument::SetTaggedOnly(bool on) {
    const bool set = file_.SetTaggedOnly(on);
    emit RowsChanged();
    return set || !on;
}

Outcome ReferenceDocument::RunSearch(std::string_view expression, SearchMode mode, bool indexed,
                                     Progress* progress, SearchResult& result) {
    Outcome searched =
        indexed ? IndexedSearch(file_, expression, mode, options_->thesaurus, progress, result)
                : SearchFile(file_, expression, mode, SettingsStore().ReadBool(Setting::NoDiac),
                             progress, result);
    // Every window's displays mark what this search found, or nothing after it found nothing.
    program_.RecordSearch(mode, result, searched.ok());
    return searched;
}

Outcome ReferenceDocument::Find(std::string_view expression, bool indexed, Progress* progress,
                                SearchResult& result) {
    Outcome searched = RunSearch(expression, SearchMode::Get, indexed, progress, result);
    if (!file_.IsOpen()) {
        Disconnect(searched);
        return searched;
    }
    emit CurrentChanged();
    return searched;
}

Outcome ReferenceDocument::Locate(std::string_view expression, bool indexed, Progress* progress,
                                  SearchResult& result) {
    return RunSearch(expression, SearchMode::Locate, indexed, progress, result);
}

void ReferenceDocument::Unlocate(const std::vector<int>& indices, bool all) {
    if (all) {
        file_.LocatedSet().ClearAll();
    }
    for (const int index : indices) {
        file_.LocatedSet().Clear(index);
    }
}

// The search marks the file's own tags; they are taken from it and the tags and the current
// reference put back, so that nothing has changed until the command is executed.
Outcome ReferenceDocument::FindTags(std::string_view expression, bool indexed, bool addToTagged,
                                    Progress* progress, SearchResult& result, RefSet& tags) {
    const RefSet before = file_.TaggedSet();
    const int position = file_.CurrentPosition();
    Outcome searched = RunSearch(expression, SearchMode::Tag, indexed, progress, result);
    tags = addToTagged ? RefSet::Or(before, file_.TaggedSet()) : file_.TaggedSet();
    file_.TaggedSet() = before;
    if (file_.IsOpen() && file_.VisibleCount() > 0 && file_.CurrentPosition() != position) {
        (void)file_.GoTo(std::clamp(position, 0, file_.VisibleCount() - 1));
    }
    return searched;
}

// ---- Changing the file ----

Outcome ReferenceDocument::CheckWritable() const {
    if (WriteProtected(QFileInfo(PathOf(file_.FileName())))) {
        return Outcome::Error(Msg(msg::FileOpen::FileReadOnly, DisplayPath(file_.FileName())),
                              help::kReadOnlyFile);
    }
    return Outcome::Ok();
}

Outcome ReferenceDocument::Execute(DocumentCommand& command, Progress* progress) {
    if (!file_.IsOpen() || busy_) {
        return Outcome::Error(Message(msg::Desktop::WindowBusy));
    }
    if (const int untagged = command.UntagsFound(file_);
        untagged > 0 && untagQuestion_ && !untagQuestion_(untagged)) {
        return Outcome::Aborted();
    }
    const int count = file_.RefCount();
    const DisplayOrder order = file_.DisplayKind();
    Outcome applied = command.Apply(file_, progress);
    if (!applied && file_.IsOpen()) {
        // Whatever the change had set in memory: the tags are those the file holds.
        file_.ReloadTags();
    }
    RememberStamp();
    if (!file_.IsOpen()) {
        Disconnect(applied);
        return applied;
    }
    const bool rowsChanged = (command.Touched() & DocumentCommand::Text) != 0 || !applied ||
                             file_.RefCount() != count || file_.DisplayKind() != order;
    if (file_.TaggedOnly() && file_.TaggedCount() == 0) {
        (void)file_.SetTaggedOnly(false);
        emit RowsChanged();
    } else if (rowsChanged || file_.TaggedOnly()) {
        emit RowsChanged();
    } else {
        emit TagsChanged();
    }
    return applied;
}

Outcome ReferenceDocument::AppendTo(const std::string& destination, bool tagged, int& appended) {
    const int position = file_.CurrentPosition();
    Outcome done = AppendReferences(file_, destination,
                                    tagged ? ReferenceScope::Tagged : ReferenceScope::Current,
                                    file_.CurrentIndex() + 1, appended);
    // The job moved the cursor to the reference it appended.
    if (file_.IsOpen() && file_.VisibleCount() > 0) {
        (void)file_.GoTo(std::clamp(position, 0, file_.VisibleCount() - 1));
    }
    emit CurrentChanged();
    return done;
}

bool ReferenceDocument::Refresh() {
    const int position = file_.CurrentPosition();
    if (Outcome refreshed = file_.Refresh(); !refreshed) {
        Disconnect(refreshed);
        return false;
    }
    // Tags kept in memory name references by number: after a change of the text they are those
    // the file holds for its new text.
    file_.ReloadTags();
    if (file_.TaggedOnly() && file_.TaggedCount() == 0) {
        (void)file_.SetTaggedOnly(false);
    }
    if (file_.VisibleCount() > 0) {
        (void)file_.GoTo(std::clamp(position, 0, file_.VisibleCount() - 1));
    }
    RememberStamp();
    emit RowsChanged();
    return true;
}

// ---- Background operations ----

void ReferenceDocument::SetBusy(bool busy) {
    if (busy == busy_) {
        return;
    }
    busy_ = busy;
    if (busy) {
        busyPosition_ = std::max(0, file_.CurrentPosition());
        if (file_.IsOpen() && file_.VisibleCount() > 0) {
            (void)file_.GoTo(0);
        }
        emit BusyChanged(true);
        emit CurrentChanged();
        return;
    }
    emit BusyChanged(false);
    if (file_.IsOpen() && Refresh()) {
        (void)GoTo(busyPosition_);
    }
}

} // namespace cvx
