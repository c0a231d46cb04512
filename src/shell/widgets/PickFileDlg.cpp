/*
 * Lets the user choose the file that the current or tagged references are appended to, from the
 * PickFile history list. AskAppendDestination first makes the user browse for a name when that
 * list is empty, then runs PickFileDlg and turns the accepted text into a full path with
 * DestinationName. Inside the dialog, each remove, restore or browse edits the history at once and
 * then rebuilds the list from it with Reload. Removed names wait on a stack, so Restore brings
 * back the latest one. The edit box follows the current row, and OK is enabled only while it holds
 * text.
 */
#include "shell/widgets/PickFileDlg.h"

#include "settings/DefaultDirectories.h"
#include "settings/SettingsStore.h"
#include "settings/widgets/FileDialogFilter.h"
#include "shell/ProgramState.h"
#include "text/FileNames.h"
#include "text/HelpTopics.h"
#include "text/widgets/DialogButtons.h"
#include "text/widgets/DialogSeams.h"
#include "text/widgets/Icons.h"
#include "text/widgets/QtText.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <QDir>
#include <QFileInfo>

namespace cvx {

namespace {

// The hint serves as both tooltip and accessible name, because the button shows only an icon.
QToolButton* NewToolButton(QWidget* parent, const char* name, IconKind icon, MsgId hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(ProgramIcon(icon));
    button->setToolTip(UiText(hint));
    button->setAccessibleName(UiText(hint));
    return button;
}

// A destination as the user typed or chose it: in the default reference directory when it names
// no folder, with ".ref" when it has no extension.
std::string DestinationName(const QString& typed) {
    std::string name = ToUtf8(typed.trimmed());
    // Empty or blank input returns empty with no folder or extension added. Callers treat that as
    // no choice.
    if (name.empty()) {
        return name;
    }
    // Example: "refs" becomes "<default reference directory>/refs.ref", while an absolute path
    // keeps its folder.
    if (!QFileInfo(FromUtf8(name)).isAbsolute()) {
        const std::string folder =
            DefaultDirectory(SettingsStore(), DefaultDirectoryKind::References);
        name = ToUtf8(QDir(FromUtf8(folder)).filePath(FromUtf8(name)));
    }
    if (ExtOf(BaseName(name)).empty()) {
        name += ".ref";
    }
    // cleanPath removes "." and ".." parts and doubled separators, so spellings of one path that
    // differ only in these give the same name.
    return ToUtf8(QDir::cleanPath(FromUtf8(name)));
}

// A new destination from the file dialog goes to the top of the history, and its folder becomes
// the default reference directory.
bool BrowseDestination(ProgramState& program, bool tagged, QWidget* parent) {
    const QString chosen =
        AskNewReferenceFileName(parent, UiText(tagged ? msg::FileOpen::FileForTaggedReferences
                                                      : msg::FileOpen::FileForCurrentReference));
    // An empty result means the file dialog was cancelled. The history and the default directory
    // stay untouched.
    if (chosen.isEmpty()) {
        return false;
    }
    const std::string name = DestinationName(chosen);
    program.History().PushHistory(HistoryList::PickFile, name);
    SettingsStore store;
    program.Stored(SetDefaultDirectory(store, DefaultDirectoryKind::References, DirOf(name)));
    return true;
}

} // namespace

bool AskAppendDestination(ProgramState& program, bool tagged, QWidget* parent,
                          std::string& destination) {
    // The && means the browse runs only when the history is empty, since the dialog would
    // otherwise open on an empty list. Cancelling that browse abandons the whole append.
    if (program.History().Entries(HistoryList::PickFile).empty() &&
        !BrowseDestination(program, tagged, parent)) {
        return false;
    }
    PickFileDlg dialog(program, parent);
    dialog.ShowPickFiles(tagged);
    // Both cancelling and accepting with blank text return false.
    if (RunModal(dialog) != QDialog::Accepted || dialog.Text().isEmpty()) {
        return false;
    }
    // destination is written only on success; on every false return it keeps its old value.
    destination = DestinationName(dialog.Text());
    return true;
}

PickFileDlg::PickFileDlg(ProgramState& program, QWidget* parent)
    : QDialog(parent), program_(program), history_(program.History()) {
    setObjectName(QStringLiteral("TPickFileDlg"));
    setWindowTitle(UiText(msg::FileOpen::PickFile));
    auto* layout = new QVBoxLayout(this);

    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("CB_PickNames"));
    name_->setAccessibleName(UiText(msg::FileOpen::PickFile));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("CB_PickNamesList"));
    list_->setAccessibleName(UiText(msg::FileOpen::PickFile));
    // Changing the current row copies its text into the edit box. Typing afterwards overrides it
    // until another row is chosen.
    connect(list_, &QListWidget::currentTextChanged, name_, &QLineEdit::setText);
    // Double-click accepts under the same rule as the OK button, which needs non-empty text.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        if (!Text().isEmpty()) {
            accept();
        }
    });
    // textChanged fires for typing and for row changes alike, so OK follows both.
    connect(name_, &QLineEdit::textChanged, this, &PickFileDlg::UpdateButtons);

    auto* tools = new QHBoxLayout;
    // This tool button and removeButton_ both call Remove, and UpdateButtons enables them
    // together.
    remove_ = NewToolButton(this, "SP_Remove", IconKind::Remove, msg::SmallDialogs::RemoveHint);
    restore_ = NewToolButton(this, "SP_Restore", IconKind::Restore, msg::SmallDialogs::RestoreHint);
    auto* browse =
        NewToolButton(this, "SP_Browse", IconKind::Browse, msg::SmallDialogs::BrowseHint);
    auto* add = new QPushButton(UiText(msg::SmallDialogs::AddFileName), this);
    add->setObjectName(QStringLiteral("BTN_AddFileName"));
    add->setToolTip(UiText(msg::SmallDialogs::AddFileNameHint));
    removeButton_ = new QPushButton(UiText(msg::SmallDialogs::RemoveFromList), this);
    auto* removeButton = removeButton_;
    removeButton->setObjectName(QStringLiteral("BTN_RemoveFileName"));
    removeButton->setToolTip(UiText(msg::SmallDialogs::RemoveFileNameHint));
    connect(remove_, &QToolButton::clicked, this, &PickFileDlg::Remove);
    connect(removeButton, &QPushButton::clicked, this, &PickFileDlg::Remove);
    connect(restore_, &QToolButton::clicked, this, &PickFileDlg::Restore);
    connect(browse, &QToolButton::clicked, this, &PickFileDlg::AddFileName);
    connect(add, &QPushButton::clicked, this, &PickFileDlg::AddFileName);
    tools->addWidget(remove_);
    tools->addWidget(restore_);
    tools->addWidget(browse);
    tools->addStretch(1);
    tools->addWidget(add);
    tools->addWidget(removeButton);

    auto* buttons = NewDialogButtons(
        this, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
        help::kPickFile);
    ok_ = buttons->button(QDialogButtonBox::Ok);

    layout->addWidget(name_);
    layout->addWidget(list_, 1);
    layout->addLayout(tools);
    layout->addWidget(buttons);
    resize(520, 343);
}

void PickFileDlg::ShowPickFiles(bool tagged) {
    tagged_ = tagged;
    // Reload(0) makes the first history entry current, which also fills the edit box with it.
    Reload(0);
}

QString PickFileDlg::Text() const {
    // Trimmed, so text made only of spaces counts as empty for OK and for accepting.
    return name_->text().trimmed();
}

void PickFileDlg::Reload(int select) {
    list_->clear();
    for (const std::string& entry : history_.Entries(HistoryList::PickFile)) {
        list_->addItem(FromUtf8(entry));
    }
    if (list_->count() > 0) {
        // Keeps the wanted row inside the list. Example: removing row 2 of three leaves two rows,
        // so 2 is clamped to 1, the new last row.
        list_->setCurrentRow(std::clamp(select, 0, list_->count() - 1));
    } else {
        // With no entries the edit box is emptied, so OK turns off.
        name_->clear();
    }
    // Called here because list changes alone, such as the count after a remove, fire no
    // textChanged.
    UpdateButtons();
}

void PickFileDlg::AddFileName() {
    // A cancelled browse leaves the list as it is.
    if (BrowseDestination(program_, tagged_, this)) {
        Reload(0);
    }
}

void PickFileDlg::StoreList() {
    // Since each push goes to the top, rows are pushed from last to first. Example: rows a, b, c
    // push c, b, a, and the history reads a, b, c again.
    history_.ClearHistory(HistoryList::PickFile);
    for (int row = list_->count() - 1; row >= 0; --row) {
        history_.PushHistory(HistoryList::PickFile, ToUtf8(list_->item(row)->text()));
    }
}

void PickFileDlg::Remove() {
    const int row = list_->currentRow();
    if (row < 0) {
        return;
    }
    // The name is saved before the item is taken, so Restore can bring it back later.
    removed_.push_back(list_->item(row)->text());
    // takeItem hands the item's ownership to the caller, so it is deleted here.
    delete list_->takeItem(row);
    StoreList();
    // Reload(row) keeps the same position, which now holds the entry that followed the removed
    // one, clamped at the end.
    Reload(row);
}

void PickFileDlg::Restore() {
    if (removed_.empty()) {
        return;
    }
    // A restored name goes to the end of the list, not back to its old place, and Reload makes it
    // current.
    list_->addItem(removed_.back());
    removed_.pop_back();
    StoreList();
    Reload(list_->count() - 1);
}

void PickFileDlg::UpdateButtons() {
    remove_->setEnabled(list_->count() > 0);
    restore_->setEnabled(!removed_.empty());
    // The remove controls depend on the list, restore on the stack, and OK on the edit box's text.
    ok_->setEnabled(!Text().isEmpty());
    removeButton_->setEnabled(list_->count() > 0);
}

} // namespace cvx
