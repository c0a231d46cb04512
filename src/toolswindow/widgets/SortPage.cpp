/*
 * Builds the sort page, which sorts one reference file into a new file, into an existing file it
 * replaces, or into itself. Editing the unsorted field recounts it into counts_. UpdateSortPage
 * keeps the same-file warning and the Start button in step with counts_, sorting_ and the two
 * paths. StartSortingClick checks the destination and asks before replacing another file, stores
 * the sorting choices and runs the sort through the host. It marks any window showing the
 * destination as being written. The finished callback re-enables the page, recounts the unsorted
 * file, fills the result panel on success and releases the destination's window.
 */
#include "toolswindow/widgets/SortPage.h"

#include "filetools/FileSorter.h"
#include "joboptions/JobOptions.h"
#include "refstore/Companions.h"
#include "settings/SettingsStore.h"
#include "settings/widgets/FileDialogFilter.h"
#include "shell/widgets/MainForm.h"
#include "storage/FileSystem.h"
#include "text/FileNames.h"
#include "text/HelpTopics.h"
#include "text/widgets/DialogSeams.h"
#include "text/widgets/QtText.h"
#include "toolswindow/widgets/ToolsHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace cvx {

namespace {

using tw = msg::ToolsWindow;

// Number of consecutive sorting-order entries, starting at AuthorYear, that Load puts in the order
// box.
constexpr int kOrders = 7;
// Number of consecutive character-sorting entries, starting at Swedish, that Load puts in the
// collation box.
constexpr int kCollations = 10;

} // namespace

// Grid rows: 0 unsorted file, 1 its count, 2 sorted file, 3 same-file warning, 4 order, 5
// collation, 6 keep duplicates, 7 start; the result panel sits below the grid.
SortPage::SortPage(ToolsHost& host, QWidget* parent) : ToolsPageBase(host, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    unsorted_ = AddFileRow(*grid, 0, "EDIT_UnsortedFile", tw::UnsortedCaption, tw::UnsortedHint,
                           "GetUnsorted", tw::BrowseHint, [this] { GetUnsortedClick(); });
    count_ = NewLabel("L_SortFileRefCount");
    grid->addWidget(count_, 1, 1);
    sorted_ = AddFileRow(*grid, 2, "EDIT_SortedFile", tw::SortedCaption, tw::SortedHint,
                         "BTN_GetSorted", tw::BrowseHint, [this] { GetSortedClick(); });
    // Shown by UpdateSortPage only when both fields name the same file; clicking it explains the
    // warning.
    equalWarning_ = new QPushButton(UiText(tw::Warning), this);
    equalWarning_->setObjectName(QStringLiteral("BTN_EqualSortAndUnSort"));
    SetHint(*equalWarning_, tw::WarningHint);
    equalWarning_->setVisible(false);
    grid->addWidget(equalWarning_, 3, 1, Qt::AlignLeft);
    order_ = AddBoxRow(*grid, 4, "CB_SortingOrder", tw::SortingOrderCaption);
    collation_ = AddBoxRow(*grid, 5, "CB_CharSorting", tw::CharSortingCaption);
    SetHint(*collation_, tw::CharSortingHint);
    keepDuplicates_ = new QCheckBox(UiText(tw::KeepDuplicates), this);
    keepDuplicates_->setObjectName(QStringLiteral("CHECK_SortKeepDuplicates"));
    SetHint(*keepDuplicates_, tw::SortKeepDuplicatesHint);
    grid->addWidget(keepDuplicates_, 6, 1);
    start_ = new QPushButton(UiText(tw::StartSorting), this);
    start_->setObjectName(QStringLiteral("BTN_StartSorting"));
    start_->setEnabled(false);
    grid->addWidget(start_, 7, 1, 1, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    // Hidden until a sort succeeds, and hidden again whenever a path or a sorting choice changes.
    result_ = new QFrame(this);
    result_->setObjectName(QStringLiteral("PANEL_SortResult"));
    result_->setFrameShape(QFrame::StyledPanel);
    auto* counts = new QGridLayout(result_);
    duplicates_ = AddResultRow(*counts, 0, tw::DuplicatedRefs, "L_DoublFound_Sort");
    SetHint(*duplicates_, tw::DuplicatedRefsHint);
    original_ = AddResultRow(*counts, 1, tw::OriginalRefCount, "L_SortOriginalRefCount");
    written_ = AddResultRow(*counts, 2, tw::SortedRefCount, "L_TrueRefCount_Sort");
    deleted_ = AddResultRow(*counts, 3, tw::DeletedRefs, "L_DeletedRefs_Sort");
    SetHint(*deleted_, tw::DeletedRefsHint);
    openSorted_ = new QPushButton(UiText(tw::OpenResult), result_);
    openSorted_->setObjectName(QStringLiteral("BTN_OpenSortedFile"));
    SetHint(*openSorted_, tw::OpenSortedHint);
    openSorted_->setEnabled(false);
    // The open button spans the four count rows, at the panel's bottom right.
    counts->addWidget(openSorted_, 0, 2, 4, 1, Qt::AlignRight | Qt::AlignBottom);
    counts->setColumnStretch(2, 1);
    result_->setVisible(false);
    layout->addWidget(result_);
    layout->addStretch(1);

    connect(unsorted_, &QLineEdit::textChanged, this, &SortPage::UnsortedChanged);
    // A new sorted path only needs the warning and Start rechecked; nothing is recounted.
    connect(sorted_, &QLineEdit::textChanged, this, &SortPage::UpdateSortPage);
    connect(equalWarning_, &QPushButton::clicked, this, [this] {
        ShowMessage(this, MessageKind::Warning, UiText(msg::VoxSort::SortingInvalidatesCitations),
                    help::kCompressFile);
    });
    // Order and collation are stored as they change; keep duplicates is not stored, it only hides
    // stale results.
    for (QComboBox* box : {order_, collation_}) {
        connect(box, &QComboBox::activated, this, &SortPage::SortingSpecHasChanged);
    }
    connect(keepDuplicates_, &QCheckBox::toggled, this, &SortPage::SortingSpecHasChanged);
    connect(start_, &QPushButton::clicked, this, &SortPage::StartSortingClick);
    connect(openSorted_, &QPushButton::clicked, this,
            [this] { host_.OpenAtFirstReference(FieldPath(*sorted_)); });
}

QString SortPage::Title() const {
    return UiText(tw::SortTitle);
}

int SortPage::HelpContext() const {
    return help::kSortPage;
}

// A stored index outside a box's range selects its first entry.
void SortPage::Load() {
    const SettingsStore store;
    FillCatalogueBox(*order_, msg::RefSorting::AuthorYear, kOrders,
                     store.ReadInt(Setting::SortReferenceSorting));
    FillCatalogueBox(*collation_, msg::CharSorting::Swedish, kCollations,
                     store.ReadInt(Setting::SortCharacterSorting));
}

// setText fires textChanged, which recounts the file through UnsortedChanged when the text
// differs.
void SortPage::SetUnsortedFile(const std::string& name) {
    unsorted_->setText(FromUtf8(name));
}

void SortPage::UpdateSortPage() {
    const std::string unsorted = FieldPath(*unsorted_);
    const std::string sorted = FieldPath(*sorted_);
    // With an empty unsorted field there is no warning, even if both paths match.
    equalWarning_->setVisible(!unsorted.empty() &&
                              FileSystem::Default().SameFile(unsorted, sorted));
    // A file with no references cannot be started, even if it exists.
    start_->setEnabled(!sorting_ && counts_.exists && counts_.references > 0 &&
                       FileWritable(FileSystem::Default(), sorted));
}

void SortPage::UnsortedChanged() {
    // Any earlier result belongs to the old file, so the panel is hidden.
    counts_ = CountReferences(FieldPath(*unsorted_));
    ShowCounts(counts_, count_, nullptr, nullptr);
    result_->setVisible(false);
    UpdateSortPage();
}

void SortPage::GetUnsortedClick() {
    const QString chosen = AskReferenceFileName(this, UiText(msg::VoxSort::UnsortedFileName));
    if (chosen.isEmpty()) {
        return;
    }
    // An empty file is refused with a message, and the field is cleared, which resets the counts
    // through UnsortedChanged.
    if (FileIsEmpty(FileSystem::Default(), ToUtf8(chosen))) {
        ShowMessage(this, MessageKind::Error,
                    UiText(msg::VoxSort::EmptyFileNotSorted, DisplayPath(ToUtf8(chosen))),
                    help::kEmptyFile);
        unsorted_->clear();
        return;
    }
    unsorted_->setText(chosen);
}

void SortPage::GetSortedClick() {
    const QString chosen = AskNewReferenceFileName(this, UiText(msg::VoxSort::SortedFileName));
    if (!chosen.isEmpty()) {
        sorted_->setText(chosen);
        result_->setVisible(false);
    }
}

// Changing how to sort makes the shown result stale, so the panel is hidden after the choices are
// stored.
void SortPage::SortingSpecHasChanged() {
    SettingsStore store;
    (void)store.WriteInt(Setting::SortReferenceSorting, order_->currentIndex());
    (void)store.WriteInt(Setting::SortCharacterSorting, collation_->currentIndex());
    result_->setVisible(false);
}

// The browse buttons are found by the object names given to AddFileRow, since it returns only the
// edit; renaming them there breaks this.
void SortPage::SetControlsEnabled(bool enabled) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{unsorted_, sorted_, order_, collation_, keepDuplicates_}) {
        w->setEnabled(enabled);
    }
    for (auto* b : findChildren<QAbstractButton*>(QStringLiteral("GetUnsorted"))) {
        b->setEnabled(enabled);
    }
    for (auto* b : findChildren<QAbstractButton*>(QStringLiteral("BTN_GetSorted"))) {
        b->setEnabled(enabled);
    }
}

void SortPage::StartSortingClick() {
    const std::string unsorted = FieldPath(*unsorted_);
    const std::string sorted = FieldPath(*sorted_);
    FileSystem& fs = FileSystem::Default();
    // Sorting into the same file is allowed; the warning button only flags it.
    const bool inPlace = fs.SameFile(unsorted, sorted);
    if (!OutputWritable(this, sorted)) {
        return;
    }
    // A sort never takes the place of another file without being asked.
    const bool replaces = !inPlace && fs.Stat(sorted).exists;
    if (replaces &&
        ShowMessage(this, MessageKind::Question,
                    UiText(tw::ReplaceSortedQuestion, DisplayPath(sorted)), help::kSortPage,
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    // Order and collation are written before JobOptions::Read, so options->sortOrder matches the
    // boxes.
    SortingSpecHasChanged();
    const SettingsStore store;
    auto options = std::make_shared<JobOptions>(JobOptions::Read(store));
    SortRequest request{unsorted, sorted, options->sortOrder, keepDuplicates_->isChecked()};
    // In-place and new destinations both go as New; only an existing other file goes as Replace.
    request.mode = replaces ? DestinationMode::Replace : DestinationMode::New;
    auto report = std::make_shared<SortReport>();
    StatusLine::Operation operation;
    operation.kind = msg::Threads::Sorting;
    operation.text = UiText(msg::VoxSort::SortingFile);
    // The request, options and report are captured by value, so the work does not depend on the
    // page's widgets while it runs.
    operation.work = [request, options, report](Progress& progress) {
        *report = SortReferenceFile(FileSystem::Default(), request, options->Sort(), progress);
        return report->outcome;
    };
    // The unsorted file is recounted because an in-place sort rewrote it; WindowWritten runs
    // whatever the outcome, so the destination's window is always released.
    operation.finished = [this, report, sorted](const Outcome& outcome) {
        sorting_ = false;
        SetControlsEnabled(true);
        counts_ = CountReferences(FieldPath(*unsorted_));
        ShowCounts(counts_, count_, nullptr, nullptr);
        UpdateSortPage();
        StatusLine& status = host_.Main().Status();
        if (outcome.aborted()) {
            status.ShowText(UiText(msg::VoxSort::SortingAborted));
            openSorted_->setEnabled(false);
        } else if (!outcome) {
            ShowFailure(this, outcome, help::kSortPage);
            openSorted_->setEnabled(false);
        } else {
            original_->setText(Number(report->references));
            duplicates_->setText(Number(report->duplicates));
            deleted_->setText(Number(report->deleted));
            written_->setText(Number(report->written));
            result_->setVisible(true);
            status.ShowText(UiText(msg::VoxSort::SortingCompleted));
            openSorted_->setEnabled(true);
        }
        host_.WindowWritten(sorted);
    };
    // sorting_ is set before the handover and reset if the host refuses the job; the page then
    // stays unchanged.
    sorting_ = true;
    if (!host_.RunOperation(std::move(operation))) {
        sorting_ = false;
        return;
    }
    start_->setEnabled(false);
    result_->setVisible(false);
    // Controls stay disabled until the finished callback, and any window showing the destination
    // is told it is being written.
    SetControlsEnabled(false);
    host_.WindowWriting(sorted);
}

} // namespace cvx
