/*
 * Shared helpers for the tools pages: counting a reference file's references and showing the
 * counts, building path rows with browse buttons, combo rows filled from message catalogues,
 * format library choices and result rows, and checking an output before a job. ToolsPageBase adds
 * each widget it builds to the page and places it in a caller's grid at fixed columns: 0 caption,
 * 1 field, 2 button. FormatChoice ties a format box, its library label and the folder together;
 * Fill has to run before HasFormats or FormatFile give meaningful answers.
 */
#include "toolswindow/widgets/ToolsPageKit.h"

#include "formats/FormatFile.h"
#include "refstore/Companions.h"
#include "refstore/ReferenceFile.h"
#include "refstore/ReferenceJobs.h"
#include "settings/DefaultDirectories.h"
#include "settings/SettingsStore.h"
#include "storage/FileSystem.h"
#include "storage/WriteLock.h"
#include "text/FileNames.h"
#include "text/HelpTopics.h"
#include "text/ShippedData.h"
#include "text/StringPrimitives.h"
#include "text/widgets/DialogSeams.h"
#include "text/widgets/QtText.h"
#include "vorodud/FileRecognition.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace cvx {

namespace {

// Ctrl+Enter and a double-click in a name field run its browse button.
class BrowseKeys : public QObject {
public:
    // Parented to the watched edit, so it is deleted together with it.
    BrowseKeys(QObject* parent, std::function<void()> browse)
        : QObject(parent), browse_(std::move(browse)) {}

protected:
    // Double-click and Ctrl with Return or keypad Enter are consumed after browsing; every other
    // event passes on unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) {
            browse_();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & Qt::ControlModifier) != 0) {
                browse_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> browse_;
};

} // namespace

// A default FileCounts, with exists false, is returned for an empty name, a missing file, a file
// not recognised as a reference file, or one that fails to open.
FileCounts CountReferences(const std::string& name) {
    FileCounts counts;
    if (name.empty() || !FileSystem::Default().Stat(name).exists) {
        return counts;
    }
    if (vorodud::RecogniseFile(name).nature != vorodud::FileNature::ReferenceFile) {
        return counts;
    }
    TReferenceFile file;
    if (!OpenReferenceFile(file, name, nullptr)) {
        return counts;
    }
    counts.exists = true;
    counts.references = file.RefCount();
    counts.tagged = file.TaggedCount();
    counts.deleted = file.DeletedCount();
    return counts;
}

// Null labels are skipped, so SortPage passes nulls for the counts it does not show; labels are
// disabled while the file is not known to exist.
void ShowCounts(const FileCounts& counts, QLabel* count, QLabel* deleted, QLabel* tagged) {
    const auto show = [&counts](QLabel* label, const QString& text) {
        if (label != nullptr) {
            label->setText(text);
            label->setEnabled(counts.exists);
        }
    };
    show(count, UiText(msg::ZerOrev::RefCount, std::to_string(counts.references)));
    show(tagged, UiText(msg::ZerOrev::TaggedCount, std::to_string(counts.tagged)));
    // A missing file shows "-" instead of a deleted count.
    show(deleted, counts.exists ? UiText(msg::ZerOrev::DeletedCount, std::to_string(counts.deleted))
                                : QStringLiteral("-"));
}

// Only a bare name is rewritten: "refs.txt" becomes the Lists default directory joined with
// "refs.txt", while a name with a folder part or a blank default directory leaves the field
// unchanged.
bool ApplyListDirectory(QLineEdit& edit) {
    const std::string name = FieldPath(edit);
    if (name.empty() || BaseName(name) != name) {
        return false;
    }
    const std::string dir =
        TrimBlanks(DefaultDirectory(SettingsStore(), DefaultDirectoryKind::Lists));
    if (dir.empty()) {
        return false;
    }
    // Signals are blocked, so no textChanged follows; callers must recheck their buttons
    // themselves.
    const QSignalBlocker quiet(&edit);
    edit.setText(FromUtf8(AddBackslash(dir) + name));
    edit.setCursorPosition(static_cast<int>(edit.text().size()));
    return true;
}

// A file that does not exist yet passes; an existing one must be writable and not held by another
// writer, and each refusal shows its own error.
bool OutputWritable(QWidget* parent, const std::string& name) {
    FileSystem& fs = FileSystem::Default();
    if (!fs.Stat(name).exists) {
        return true;
    }
    if (!FileWritable(fs, name)) {
        ShowMessage(parent, MessageKind::Error,
                    UiText(msg::FileOpen::DestinationWriteProtected, DisplayPath(name)),
                    help::kReadOnlyFile);
        return false;
    }
    // A writer that holds the file (another window's job, citavox-cli) would keep the operation
    // waiting; the user hears of it now instead.
    if (WriteLock held; !CanCreateFile(fs, name) || !held.TryAcquire(fs, fs.ResolveLinks(name))) {
        ShowMessage(parent, MessageKind::Error,
                    UiText(msg::FileOpen::DestinationInUse, DisplayPath(name)),
                    help::kDestinationInUse);
        return false;
    }
    return true;
}

// Paths are always taken trimmed of surrounding blanks.
std::string FieldPath(const QLineEdit& edit) {
    return ToUtf8(edit.text().trimmed());
}

ToolsPageBase::ToolsPageBase(ToolsHost& host, QWidget* parent) : DialogPage(parent), host_(host) {}

// Only the edit is returned; the button is reachable later by its object name, and browse runs
// from the button, a double-click or Ctrl+Enter in the edit.
QLineEdit* ToolsPageBase::AddFileRow(QGridLayout& grid, int row, const char* editName,
                                     MsgId caption, MsgId hint, const char* buttonName,
                                     MsgId buttonHint, const std::function<void()>& browse) {
    auto* label = new QLabel(UiText(caption), this);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(editName));
    label->setBuddy(edit);
    SetHint(*edit, hint);
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(buttonName));
    button->setText(QStringLiteral("…"));
    SetHint(*button, buttonHint);
    connect(button, &QToolButton::clicked, this, browse);
    edit->installEventFilter(new BrowseKeys(edit, browse));
    grid.addWidget(label, row, 0);
    grid.addWidget(edit, row, 1);
    grid.addWidget(button, row, 2);
    return edit;
}

QLabel* ToolsPageBase::NewLabel(const char* name, const QString& text) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    // Plain text, so a file name in a label is never read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A non-blank stored folder wins; otherwise the default formats directory, when it holds any
// format files; otherwise the shipped style folder.
std::string FormatLibraryDirectory(const std::string& stored) {
    std::string trimmed = TrimBlanks(stored);
    if (!trimmed.empty()) {
        return trimmed;
    }
    const std::string fallback =
        TrimBlanks(DefaultDirectory(SettingsStore(), DefaultDirectoryKind::Formats));
    std::vector<std::string> formats;
    if (!fallback.empty()) {
        ListFormatFiles(fallback, formats);
    }
    return formats.empty() ? ShippedFile(std::string(kShippedStyleFolder)) : fallback;
}

// Names are listed sorted; an empty folder gets one placeholder entry, and the return value says
// whether real formats were found.
bool FormatChoice::Fill(const std::string& folder, const std::string& name) {
    directory = folder;
    std::vector<std::string> formats;
    ListFormatFiles(folder, formats);
    std::sort(formats.begin(), formats.end());
    const QSignalBlocker quiet(box);
    box->clear();
    for (const std::string& f : formats) {
        box->addItem(FromUtf8(f));
    }
    if (formats.empty()) {
        box->addItem(UiText(msg::CreateFormats::NoFormatsInFolder));
    }
    // A name not in the list gives -1 from findText, which selects the first entry.
    box->setCurrentIndex(std::max(0, box->findText(FromUtf8(name))));
    // Trailing separators are dropped so the label names the last folder: "C:/Styles/" shows as
    // "../Styles/".
    std::string last = TrimBlanks(folder);
    while (!last.empty() && IsPathSeparator(last.back())) {
        last.pop_back();
    }
    library->setText(
        UiText(msg::CreateFormDocs::LibraryName,
               PathArgument(FromUtf8(".." + std::string(1, '/') + BaseName(last) + "/"))));
    return !formats.empty();
}

bool FormatChoice::HasFormats() const {
    // The placeholder counts as an item, so its text has to be excluded as well.
    return box->count() > 0 && box->currentText() != UiText(msg::CreateFormats::NoFormatsInFolder);
}

std::string FormatChoice::FormatFile() const {
    // Builds the format's path from the library folder, the selected name and ".for"; with no real
    // formats it is empty.
    return HasFormats() ? AddBackslash(directory) + ToUtf8(box->currentText()) + ".for"
                        : std::string();
}

// The box takes row, and the library label and its button take row + 1 in columns 1 and 2; the
// returned choice holds pointers to widgets owned by the page.
FormatChoice ToolsPageBase::AddFormatRows(QGridLayout& grid, int row, const char* boxName,
                                          MsgId caption, const char* labelName,
                                          const char* buttonName,
                                          const std::function<void()>& libraryChosen) {
    FormatChoice choice;
    choice.box = AddBoxRow(grid, row, boxName, caption);
    choice.library = NewLabel(labelName);
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(buttonName));
    button->setText(QStringLiteral("…"));
    SetHint(*button, msg::ToolsWindow::FormatLibraryHint);
    connect(button, &QToolButton::clicked, this, libraryChosen);
    grid.addWidget(choice.library, row + 1, 1);
    grid.addWidget(button, row + 1, 2);
    return choice;
}

// The box spans columns 1 and 2 so it lines up with the file rows' field and button.
QComboBox* ToolsPageBase::AddBoxRow(QGridLayout& grid, int row, const char* name, MsgId caption) {
    auto* box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(name));
    auto* label = new QLabel(UiText(caption), this);
    label->setBuddy(box);
    grid.addWidget(label, row, 0);
    grid.addWidget(box, row, 1, 1, 2);
    return box;
}

// Labels are parented to the grid's own widget, a result panel, rather than to the page; the
// count's accessible name is the caption, since it has no text of its own.
QLabel* ToolsPageBase::AddResultRow(QGridLayout& grid, int row, MsgId caption, const char* name) {
    QWidget* panel = grid.parentWidget();
    auto* count = new QLabel(panel);
    count->setObjectName(QString::fromLatin1(name));
    count->setTextFormat(Qt::PlainText);
    count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* label = new QLabel(UiText(caption), panel);
    label->setBuddy(count);
    count->setAccessibleName(UiText(caption));
    grid.addWidget(label, row, 0);
    grid.addWidget(count, row, 1);
    return count;
}

// Entries are consecutive ids in one message list: first index i and count 7 give i to i+6; an
// out-of-range selection picks 0, and signals are blocked meanwhile.
void FillCatalogueBox(QComboBox& box, MsgId first, int count, int selected) {
    const QSignalBlocker quiet(&box);
    box.clear();
    for (int i = 0; i < count; ++i) {
        box.addItem(UiText(MsgId{first.list, first.index + i}));
    }
    box.setCurrentIndex(selected >= 0 && selected < count ? selected : 0);
}

QString Number(int n) {
    return QString::number(n);
}

// "Short|Long" gives "Short" as tooltip and accessible name and "Long" as status tip; text without
// a bar is used whole for all three.
void SetHint(QWidget& widget, MsgId hint) {
    const QString text = UiText(hint);
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    const QString shortHint = bar < 0 ? text : text.left(bar);
    widget.setToolTip(shortHint);
    widget.setStatusTip(bar < 0 ? text : text.mid(bar + 1));
    widget.setAccessibleName(shortHint);
}

} // namespace cvx
