/*
 * The locate dialog lists the references that a locating search marked in a reference file, lets
 * the user tag or untag them, and hands the marks back to the file's window. PrepareLocate either
 * relists the last expression that the services hold or asks for one through the shared search
 * dialog, which runs the search and calls FillList. FillList takes the file's current tags as the
 * row marks, and SortList reorders the rows together with their marks. The tag commands change
 * only the model's marks and set changed_; done applies them through ApplyMarks on accept, or on
 * close after asking, and keeps the geometry that showEvent restores. UpdateLocateCounts keeps the
 * panels and the enabled commands in step after every change.
 */
#include "search/widgets/LocateDlg.h"

#include "refstore/ReferenceFile.h"
#include "search/widgets/LocateServices.h"
#include "search/widgets/LocatedListModel.h"
#include "search/widgets/ReferenceLineDelegate.h"
#include "search/widgets/ReferenceListView.h"
#include "search/widgets/TagDlg.h"
#include "settings/SettingsStore.h"
#include "text/HelpTopics.h"
#include "text/Progress.h"
#include "text/StringPrimitives.h"
#include "text/widgets/DialogButtons.h"
#include "text/widgets/QtText.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace cvx {

namespace {

constexpr int kLocateWindowSlot = 3; // "Interface\Windows": the locate dialog
// At most this many locate history entries are offered to the search dialog.
constexpr int kMaxHistoryEntries = 21;

// The caption's ampersands, which would mark a mnemonic, are removed, so the tool buttons show
// plain text and get no mnemonic.
QToolButton* NewToolButton(QWidget* parent, const char* name, MsgId caption) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(UiText(caption).remove(QLatin1Char('&')));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace

// Only builds the window; the list stays empty until PrepareLocate. BuildMenus must follow
// BuildControls, because it puts the menu bar on the layout that BuildControls creates.
LocateDlg::LocateDlg(const TReferenceFile& file, LocateServices& services, const FormalCheck& check,
                     QWidget* parent)
    : QDialog(parent), file_(file), services_(services), check_(check) {
    setObjectName(QStringLiteral("TLocateDlg"));
    setWindowTitle(UiText(msg::RefWin::LocateReferences));
    BuildControls();
    BuildMenus();
}

WindowPosition LocateDlg::StoredPosition(const SettingsStore& store) {
    return ReadWindowPosition(store, kLocateWindowSlot);
}

// An invalid position, from a dialog that was never shown, writes nothing and returns Ok.
Outcome LocateDlg::StorePosition(SettingsStore& store, const WindowPosition& position) {
    if (!position.valid) {
        return Outcome::Ok();
    }
    return WriteWindowPosition(store, kLocateWindowSlot, position.top, position.left,
                               position.width, position.height, false);
}

// A dialog that is hidden and has no remembered position returns that invalid position, so
// StorePosition skips it; otherwise the current geometry is reported.
WindowPosition LocateDlg::Position() const {
    if (!isVisible() && !position_.valid) {
        return position_;
    }
    const QRect r = geometry();
    WindowPosition p;
    p.top = r.top();
    p.left = r.left();
    p.width = r.width();
    p.height = r.height();
    p.valid = true;
    return p;
}

void LocateDlg::BuildControls() {
    auto* layout = new QVBoxLayout(this);

    auto* tools = new QHBoxLayout;
    auto* locate = NewToolButton(this, "SP_Locate", msg::SearchDialog::LocateReferences);
    auto* display =
        NewToolButton(this, "SP_DisplayRef", msg::SearchDialog::DisplayCurrentReference);
    tagAll_ = NewToolButton(this, "SP_TagAll", msg::SearchDialog::TagAll);
    tagSelected_ = NewToolButton(this, "SP_TagSelected", msg::SearchDialog::TagSelected);
    untagAll_ = NewToolButton(this, "SP_UntagAll", msg::SearchDialog::UntagAll);
    untagSelected_ = NewToolButton(this, "SP_UntagSelected", msg::SearchDialog::UntagSelected);
    clearList_ = NewToolButton(this, "SP_ClearList", msg::SearchDialog::ClearList);
    clearSelected_ = NewToolButton(this, "SP_ClearSelected", msg::SearchDialog::ClearSelected);
    // All eight buttons sit in the tool row. The six kept as members are enabled and disabled by
    // UpdateLocateCounts.
    for (QToolButton* b : {locate, display, tagAll_, tagSelected_, untagAll_, untagSelected_,
                           clearList_, clearSelected_}) {
        tools->addWidget(b);
    }
    tools->addStretch(1);
    connect(locate, &QToolButton::clicked, this, &LocateDlg::LocateAgain);
    connect(display, &QToolButton::clicked, this, &LocateDlg::DisplayReference);
    connect(tagAll_, &QToolButton::clicked, this, &LocateDlg::TagAll);
    connect(tagSelected_, &QToolButton::clicked, this, &LocateDlg::TagSelected);
    connect(untagAll_, &QToolButton::clicked, this, &LocateDlg::UntagAll);
    connect(untagSelected_, &QToolButton::clicked, this, &LocateDlg::UntagSelected);
    connect(clearList_, &QToolButton::clicked, this, &LocateDlg::ClearList);
    connect(clearSelected_, &QToolButton::clicked, this, &LocateDlg::ClearSelected);
    layout->addLayout(tools);

    auto* sortRow = new QHBoxLayout;
    auto* sortCaption = new QLabel(UiText(msg::SearchDialog::SortOrderCaption), this);
    sortOrder_ = new QComboBox(this);
    sortOrder_->setObjectName(QStringLiteral("CB_SortOrder"));
    sortOrder_->addItem(UiText(msg::SearchDialog::ByYearItem));
    sortOrder_->addItem(UiText(msg::SearchDialog::ByAuthorItem));
    sortCaption->setBuddy(sortOrder_);
    // A flat button that shows the current expression; clicking it asks for a new one.
    expression_ = new QPushButton(this);
    expression_->setObjectName(QStringLiteral("PANEL_LocExpression"));
    expression_->setFlat(true);
    expression_->setToolTip(UiText(msg::SearchDialog::LocExpressionHint));
    sortRow->addWidget(sortCaption);
    sortRow->addWidget(sortOrder_);
    sortRow->addWidget(expression_, 1);
    layout->addLayout(sortRow);
    // The Sort menu's actions also set this index, so both ways of choosing an order end in
    // SortChosen.
    connect(sortOrder_, &QComboBox::currentIndexChanged, this, &LocateDlg::SortChosen);
    connect(expression_, &QPushButton::clicked, this, &LocateDlg::LocateAgain);

    // The rows are drawn as the reference windows draw theirs: tag box, status, number, line.
    list_ = new ReferenceListView(this);
    list_->setObjectName(QStringLiteral("CB_LocalizedRefs"));
    list_->setAccessibleName(UiText(msg::SearchDialog::LocatedListName));
    list_->setAcceptDrops(false);
    list_->setDragEnabled(false);
    model_ = new LocatedListModel(this);
    auto* delegate = new ReferenceLineDelegate(this);
    delegate->SetHitColours(false, {}, {});
    list_->setModel(model_);
    list_->setItemDelegate(delegate);
    layout->addWidget(list_, 1);
    // Any mark change from within the model flags the marks as unapplied and refreshes the counts.
    connect(model_, &LocatedListModel::MarkChanged, this, [this] {
        changed_ = true;
        UpdateLocateCounts();
    });
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &LocateDlg::UpdateLocateCounts);
    // A click on a row's tag box flips only that row's mark.
    connect(list_, &ReferenceListView::TagToggleRequested, this,
            [this](int row) { model_->SetMarked(row, !model_->Marked(row)); });
    connect(list_, &ReferenceListView::RowActivated, this, &LocateDlg::DisplayReference);
    // Return on a row shows it, as a double click does.
    connect(list_, &ReferenceListView::AuthorSearchKey, this, [this](int key, const QString&) {
        // Only Return on a list that has a current row shows it; other keys and the text are
        // ignored.
        if (key == Qt::Key_Return && SelectedReference() >= 0) {
            DisplayReference();
        }
    });

    auto* panels = new QHBoxLayout;
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("M_Message"));
    rowCount_ = new QLabel(this);
    rowCount_->setObjectName(QStringLiteral("PANEL_LocRefs"));
    rowCount_->setToolTip(UiText(msg::SearchDialog::LocatedRowsHint));
    checkedCount_ = new QLabel(this);
    checkedCount_->setObjectName(QStringLiteral("PANEL_TagLocated"));
    checkedCount_->setToolTip(UiText(msg::SearchDialog::CheckedRowsHint));
    for (QLabel* panel : {message_, rowCount_, checkedCount_}) {
        panel->setFrameShape(QFrame::StyledPanel);
    }
    panels->addWidget(message_, 1);
    panels->addWidget(rowCount_);
    panels->addWidget(checkedCount_);
    panels->addWidget(NewDialogButtons(this, QDialogButtonBox::Help, help::kLocateReferences));
    layout->addLayout(panels);
}

// The action is owned by the dialog. Exit passes &QDialog::reject, which converts to a LocateDlg
// member pointer because LocateDlg derives from QDialog. The action is returned so that
// selection-bound commands can be kept.
QAction* LocateDlg::AddCommand(QMenu* menu, const char* name, MsgId caption,
                               const QKeySequence& key, void (LocateDlg::*handler)()) {
    auto* action = new QAction(UiText(caption), this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    connect(action, &QAction::triggered, this, handler);
    menu->addAction(action);
    return action;
}

// layout() is the vertical layout made by BuildControls. Tag selected, Toggle tag status and Clear
// selected go into selectionCommands_; Untag selected does not.
void LocateDlg::BuildMenus() {
    auto* bar = new QMenuBar(this);
    layout()->setMenuBar(bar);
    QMenu* file = bar->addMenu(UiText(msg::SearchDialog::FileMenu));
    AddCommand(file, "Locatereferences1", msg::SearchDialog::LocateReferences,
               QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_L), &LocateDlg::LocateAgain);
    AddCommand(file, "Displaycurrentreference1", msg::SearchDialog::DisplayCurrentReference, {},
               &LocateDlg::DisplayReference);
    AddCommand(file, "Savecurrenttagstatusandexit1", msg::SearchDialog::SaveAndExit,
               QKeySequence(Qt::CTRL | Qt::Key_S), &LocateDlg::SaveAndExit);
    AddCommand(file, "Exit1", msg::SearchDialog::Exit, {}, &QDialog::reject);

    QMenu* edit = bar->addMenu(UiText(msg::SearchDialog::EditMenu));
    AddCommand(edit, "TagAlllocatedCtrlT1", msg::SearchDialog::TagAll, {}, &LocateDlg::TagAll);
    selectionCommands_.push_back(AddCommand(edit, "Tagselected1", msg::SearchDialog::TagSelected,
                                            QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_T),
                                            &LocateDlg::TagSelected));
    selectionCommands_.push_back(
        AddCommand(edit, "Toggletagstatus1", msg::SearchDialog::ToggleTagStatus,
                   QKeySequence(Qt::CTRL | Qt::Key_T), &LocateDlg::ToggleTagStatus));
    AddCommand(edit, "Untagall1", msg::SearchDialog::UntagAll,
               QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_U), &LocateDlg::UntagAll);
    AddCommand(edit, "Untagselected1", msg::SearchDialog::UntagSelected,
               QKeySequence(Qt::CTRL | Qt::Key_U), &LocateDlg::UntagSelected);
    edit->addSeparator();
    AddCommand(edit, "Clearlist1", msg::SearchDialog::ClearList, {}, &LocateDlg::ClearList);
    selectionCommands_.push_back(AddCommand(
        edit, "Clearselected1", msg::SearchDialog::ClearSelected, {}, &LocateDlg::ClearSelected));

    // The two actions are checkable but not grouped; SortChosen sets their checks to match the
    // combo box.
    QMenu* sort = bar->addMenu(UiText(msg::SearchDialog::SortMenu));
    sortByYear_ = sort->addAction(UiText(msg::SearchDialog::SortByYear));
    sortByYear_->setObjectName(QStringLiteral("SortbyYear1"));
    sortByAuthors_ = sort->addAction(UiText(msg::SearchDialog::SortByAuthors));
    sortByAuthors_->setObjectName(QStringLiteral("SortbyAuthors1"));
    for (QAction* a : {sortByYear_, sortByAuthors_}) {
        a->setCheckable(true);
    }
    sortByYear_->setChecked(true);
    // Setting the combo box's index emits currentIndexChanged, which runs SortChosen; choosing the
    // item already current changes nothing.
    connect(sortByYear_, &QAction::triggered, this, [this] { sortOrder_->setCurrentIndex(0); });
    connect(sortByAuthors_, &QAction::triggered, this, [this] { sortOrder_->setCurrentIndex(1); });
}

// The title keeps its text before the first colon and appends the file name, so repeated calls do
// not stack names: "Locate references: a" becomes "Locate references: b". With a last expression
// the list is filled again without asking or searching. The result is false only when there is
// none and the user enters no expression.
bool LocateDlg::PrepareLocate() {
    const QString caption = windowTitle().section(QLatin1Char(':'), 0, 0);
    setWindowTitle(caption + QStringLiteral(": ") + FromUtf8(file_.FileName()));
    ShowMessage(UiText(msg::RefWin::PleaseWait));
    bool listed = true;
    if (const std::string& last = services_.LastLocateExpression(); !last.empty()) {
        expression_->setText(FromCp1252(last));
        FillList();
    } else {
        listed = AskLocateExpression();
    }
    ShowMessage({});
    return listed;
}

// The search dialog asks for the expression; the locating search marks the file's LocatedSet.
bool LocateDlg::AskLocateExpression() {
    // The history is cut to 21 entries before it is offered. The dialog's choices are stored even
    // when it is cancelled.
    TagDlg& dialog = services_.SearchDialog();
    HistoryLists& history = services_.History();
    dialog.SetPurpose(TagDlg::Purpose::Locate);
    std::vector<std::string> entries = history.Entries(HistoryList::LocateStrings);
    if (entries.size() > kMaxHistoryEntries) {
        entries.resize(kMaxHistoryEntries);
    }
    dialog.SetExpressions(entries);
    dialog.PrepareForFile(file_);
    ShowMessage({});
    const bool accepted = services_.RunModal(dialog) == QDialog::Accepted;
    services_.Stored(dialog.SaveChoices());
    const std::string expression = accepted ? TrimBlanks(dialog.Expression()) : std::string();
    expression_->setText(FromCp1252(expression));
    // A cancel or a blank expression clears the shown expression and returns false without
    // searching; the list is left as it was.
    if (expression.empty()) {
        return false;
    }
    // The history is rebuilt from the dialog's own list, pushed from last to first, and the new
    // expression is pushed after them.
    history.ClearHistory(HistoryList::LocateStrings);
    const std::vector<std::string> kept = dialog.Expressions();
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        history.PushHistory(HistoryList::LocateStrings, *it);
    }
    history.PushHistory(HistoryList::LocateStrings, expression);
    // Assigned through the returned reference, so the next PrepareLocate lists this expression
    // without asking.
    services_.LastLocateExpression() = expression;
    ShowMessage(UiText(msg::RefWin::Searching));
    services_.Locate(expression, dialog.UseIndexedSearch());
    FillList();
    return true;
}

// The model is emptied first, so a failed listing never leaves the old rows. The failure is
// reported through Fail, but whatever rows were gathered are still shown.
void LocateDlg::FillList() {
    ShowMessage(UiText(msg::Search::PreparingDisplay));
    capped_ = false;
    model_->SetRows({}, {});
    LocatedList located;
    Progress& progress = services_.GeneralProgress();
    const Outcome listed = ListLocated(file_, check_, &progress, located);
    progress.SetProgress(0);
    if (!listed) {
        services_.Fail(listed);
    }
    // Each row starts with its reference's current tag as its mark, so an untouched list applies
    // no change.
    std::vector<bool> marks;
    for (const LocatedRow& row : located.rows) {
        marks.push_back(file_.IsTagged(row.index));
    }
    model_->SetRows(std::move(located.rows), std::move(marks));
    capped_ = located.capped;
    SortList();
    if (model_->rowCount() > 0) {
        list_->setCurrentIndex(model_->index(0));
    }
    UpdateLocateCounts();
    ShowMessage({});
}

// Re-sorting keeps the marks the user set and has not applied yet.
void LocateDlg::SortList() {
    ShowMessage(UiText(msg::Search::SortingDisplayOrder));
    std::map<int, bool> marks;
    std::vector<LocatedRow> rows = model_->Rows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        marks[rows[row].index] = model_->Marked(static_cast<int>(row));
    }
    // The combo box's index is taken directly as the LocatedSort value.
    SortLocated(rows, static_cast<LocatedSort>(sortOrder_->currentIndex()));
    std::vector<bool> sortedMarks;
    sortedMarks.reserve(rows.size());
    for (const LocatedRow& row : rows) {
        sortedMarks.push_back(marks[row.index]);
    }
    model_->SetRows(std::move(rows), std::move(sortedMarks));
    ShowMessage({});
}

// The current reference is kept by its index across the sort and made current again in its new
// row. With no current row the index is -1, which matches no row.
void LocateDlg::SortChosen(int item) {
    sortByYear_->setChecked(item == 0);
    sortByAuthors_->setChecked(item == 1);
    ShowMessage(UiText(msg::RefWin::PleaseWait));
    const int current = SelectedReference();
    SortList();
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (model_->Rows()[static_cast<std::size_t>(row)].index == current) {
            list_->setCurrentIndex(model_->index(row));
        }
    }
    UpdateLocateCounts();
}

// The row panel shows a leading ">" when the listing was capped, for example ">500". Tag all needs
// an unmarked row and Untag all a marked one. With three rows selected and one of them marked,
// both Tag selected and Untag selected are enabled. Clear list needs more than one row.
void LocateDlg::UpdateLocateCounts() {
    const int rows = model_->rowCount();
    const int checked = CheckedRows();
    const std::vector<int> selected = SelectedRows();
    int selectedChecked = 0;
    for (const int row : selected) {
        selectedChecked += model_->Marked(row) ? 1 : 0;
    }
    rowCount_->setText((capped_ ? QStringLiteral(">") : QString()) + QString::number(rows));
    checkedCount_->setText(QString::number(checked));
    clearSelected_->setEnabled(!selected.empty());
    clearList_->setEnabled(rows > 1);
    tagAll_->setEnabled(checked < rows);
    tagSelected_->setEnabled(selectedChecked < static_cast<int>(selected.size()));
    untagAll_->setEnabled(checked > 0);
    untagSelected_->setEnabled(selectedChecked > 0);
    // Their shortcuts follow the selection too, not only the opened menu.
    for (QAction* a : selectionCommands_) {
        a->setEnabled(!selected.empty());
    }
}

// The current row, not the selection, decides; -1 when there is no current row.
int LocateDlg::SelectedReference() const {
    const QModelIndex current = list_->currentIndex();
    return current.isValid() ? model_->Rows()[static_cast<std::size_t>(current.row())].index : -1;
}

// Sorted so that SetMarks can use binary_search and ToggleTagStatus can take the lowest row first.
std::vector<int> LocateDlg::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : list_->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

int LocateDlg::CheckedRows() const {
    int checked = 0;
    for (int row = 0; row < model_->rowCount(); ++row) {
        checked += model_->Marked(row) ? 1 : 0;
    }
    return checked;
}

// changed_ is set even when no mark actually changes, so closing may still ask.
void LocateDlg::SetMarks(bool allRows, bool tagged) {
    const std::vector<int> selected = SelectedRows();
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (allRows || std::binary_search(selected.begin(), selected.end(), row)) {
            model_->SetMarked(row, tagged);
        }
    }
    changed_ = true;
    UpdateLocateCounts();
}

void LocateDlg::TagAll() {
    SetMarks(true, true);
}

void LocateDlg::TagSelected() {
    SetMarks(false, true);
}

// Several selected rows all take the inverse of the first one's mark.
void LocateDlg::ToggleTagStatus() {
    const std::vector<int> selected = SelectedRows();
    if (selected.empty()) {
        return;
    }
    SetMarks(false, !model_->Marked(selected.front()));
}

void LocateDlg::UntagAll() {
    SetMarks(true, false);
}

void LocateDlg::UntagSelected() {
    SetMarks(false, false);
}

// Empties the list and calls Unlocate with an empty list and the flag set; changed_ is left as it
// was.
void LocateDlg::ClearList() {
    model_->SetRows({}, {});
    capped_ = false;
    services_.Unlocate({}, true);
    UpdateLocateCounts();
}

// The rows leave the list and their references the located set at once.
void LocateDlg::ClearSelected() {
    const std::vector<int> selected = SelectedRows();
    std::vector<int> indices;
    indices.reserve(selected.size());
    for (const int row : selected) {
        indices.push_back(model_->Rows()[static_cast<std::size_t>(row)].index);
    }
    services_.Unlocate(indices, false);
    model_->RemoveRows(selected);
    if (model_->rowCount() > 0) {
        list_->setCurrentIndex(model_->index(0));
    }
    UpdateLocateCounts();
}

// The result is ignored: a cancelled ask leaves the list as it was.
void LocateDlg::LocateAgain() {
    (void)AskLocateExpression();
}

// Accepting ends the dialog; done then applies any pending marks without asking.
void LocateDlg::DisplayReference() {
    accept();
}

// ApplyMarks clears changed_ first, so the reject that follows closes without the question.
void LocateDlg::SaveAndExit() {
    ApplyMarks();
    reject();
}

// The window hands the marks to its document, which saves them (or reports why not).
void LocateDlg::ApplyMarks() {
    RefSet tags = file_.TaggedSet();
    for (int row = 0; row < model_->rowCount(); ++row) {
        tags.SetTo(model_->Rows()[static_cast<std::size_t>(row)].index, model_->Marked(row));
    }
    services_.ApplyLocateMarks(tags);
    changed_ = false;
}

// Accepting applies the changed marks silently. Closing with changes asks Yes, No or Cancel, and
// Cancel returns before QDialog::done, keeping the dialog open. The position is taken while the
// dialog is still visible.
void LocateDlg::done(int result) {
    if (changed_) {
        if (result == QDialog::Accepted) {
            ApplyMarks();
        } else {
            const QMessageBox::StandardButton answer = services_.AskYesNoCancel(
                UiText(msg::Search::ApplyTagStatusQuestion), help::kLocateReferences);
            if (answer == QMessageBox::Cancel) {
                return;
            }
            if (answer == QMessageBox::Yes) {
                ApplyMarks();
            }
        }
    }
    position_ = Position();
    QDialog::done(result);
}

void LocateDlg::ShowMessage(const QString& text) {
    message_->setText(text);
}

// The remembered geometry is restored on every show, and the list takes the focus so that keys go
// to it.
void LocateDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (position_.valid) {
        setGeometry(position_.left, position_.top, position_.width, position_.height);
    }
    list_->setFocus();
}

} // namespace cvx
