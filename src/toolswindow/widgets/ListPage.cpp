/*
 * Builds the list page, which writes a reference list of one reference file, or of its tagged
 * references, to a disk file in a chosen output style, order and character sorting. Changes to the
 * reference field recount the file into counts_. Every relevant change ends in
 * CheckIfListCanbeCreated, which keeps the Create button in step with counts_, listing_, the
 * format box and the output path. Format, order, collation and destination choices are written to
 * the settings store as they change. CreateAListClick saves them once more, reads JobOptions back
 * from the store and hands the list job to the host's operation runner. listing_ stays true from
 * the start of that job until its finished callback runs.
 */
#include "toolswindow/widgets/ListPage.h"

#include "formats/FormatDesc.h"
#include "formats/FormatFile.h"
#include "joboptions/JobOptions.h"
#include "output/ReferenceList.h"
#include "refstore/Companions.h"
#include "refstore/ReferenceFile.h"
#include "refstore/ReferenceJobs.h"
#include "settings/SettingsStore.h"
#include "settings/widgets/FileDialogFilter.h"
#include "shell/widgets/MainForm.h"
#include "storage/FileSystem.h"
#include "text/FileNames.h"
#include "text/HelpTopics.h"
#include "text/StringPrimitives.h"
#include "text/widgets/DialogSeams.h"
#include "text/widgets/QtText.h"
#include "toolswindow/widgets/ToolsHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <array>
#include <memory>

namespace cvx {

namespace {

using tw = msg::ToolsWindow;

// The entries of the output list, in their order, with the kind of list and its extension.
struct ListDestination {
    // Which output the list is written as; its index in kDestinations is the index of the matching
    // entry in the destination box.
    ListOutput kind;
    // File extension offered in the save dialog's first filter for this kind of output.
    const char* extension;
};
// Load fills the destination box with exactly kDestinations.size() consecutive catalogue entries,
// so the box index and the array index stay in step.
constexpr std::array<ListDestination, 5> kDestinations = {{
    {ListOutput::Text, "txt"},
    {ListOutput::Rtf, "rtf"},
    {ListOutput::Docx, "docx"},
    {ListOutput::Latex, "tex"},
    {ListOutput::Odt, "odt"},
}};
// A list of more references than this is confirmed first.
constexpr int kConfirmAbove = 100;
// Number of consecutive sorting-order entries, starting at AuthorYear, that Load puts in the order
// box.
constexpr int kOrders = 7;
// Number of consecutive character-sorting entries, starting at Swedish, that Load puts in the
// collation box.
constexpr int kCollations = 10;

} // namespace

// Grid rows: 0 reference file, 1 counts, 2 check boxes, 3 output tabs, 4 and 5 format
// (AddFormatRows takes row and row + 1), 6 order, 7 collation, 8 abstracts.
ListPage::ListPage(ToolsHost& host, QWidget* parent) : ToolsPageBase(host, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    file_ = AddFileRow(*grid, 0, "EDIT_ListRefName", tw::ListFileCaption, tw::ListFileHint,
                       "GetListRefName", tw::BrowseHint, [this] {
                           // An empty result means the dialog was cancelled, and the field keeps
                           // its text; setting a name fires textChanged and so
                           // ReferenceFileChanged.
                           const QString chosen =
                               AskReferenceFileName(this, UiText(msg::FileOpen::ReferenceFileName));
                           if (!chosen.isEmpty()) {
                               file_->setText(chosen);
                           }
                       });
    // The reference, tagged and deleted counts sit side by side under the file field, pushed left
    // by the stretch.
    auto* countRow = new QHBoxLayout;
    count_ = NewLabel("L_ListFileCount");
    tagged_ = NewLabel("L_ListFileTagCount");
    deleted_ = NewLabel("L_ListFileDeleted");
    for (QLabel* l : {count_, tagged_, deleted_}) {
        countRow->addWidget(l);
    }
    countRow->addStretch(1);
    grid->addLayout(countRow, 1, 1);
    auto* checks = new QHBoxLayout;
    taggedOnly_ = new QCheckBox(UiText(tw::ListTaggedOnly), this);
    taggedOnly_->setObjectName(QStringLiteral("CHECK_ListTaggedOnly"));
    keepDuplicates_ = new QCheckBox(UiText(tw::KeepDuplicates), this);
    keepDuplicates_->setObjectName(QStringLiteral("CHECK_KeepDuplicates"));
    checks->addWidget(taggedOnly_);
    checks->addWidget(keepDuplicates_);
    checks->addStretch(1);
    grid->addLayout(checks, 2, 1);

    // Only one tab, the disk file, is added; its grid holds the output name and the destination
    // kind.
    outputs_ = new QTabWidget(this);
    outputs_->setObjectName(QStringLiteral("PCTRL_OutPut"));
    auto* fileOutput = new QWidget(outputs_);
    fileOutput->setObjectName(QStringLiteral("CTRL_FileOutput"));
    auto* fileGrid = new QGridLayout(fileOutput);
    output_ =
        AddFileRow(*fileGrid, 0, "EDIT_ListoutputName", tw::ListOutputCaption, tw::ListOutputHint,
                   "GetListoutputName", tw::BrowseHint, [this] { GetListoutputNameClick(); });
    destination_ = AddBoxRow(*fileGrid, 1, "CB_ListDestination", tw::ListDestinationCaption);
    fileGrid->setColumnStretch(1, 1);
    outputs_->addTab(fileOutput, UiText(tw::DiskFile));
    grid->addWidget(outputs_, 3, 0, 1, 3);

    // The format box and its library label take rows 4 and 5, which is why the order box starts at
    // row 6.
    format_ =
        AddFormatRows(*grid, 4, "CB_FormatForLists", tw::OutputStyleCaption, "L_DefListForDir",
                      "BTN_GetFormatDirLists", [this] { GetFormatDirectoryClick(); });
    order_ = AddBoxRow(*grid, 6, "CB_ListSortingOrder", tw::ListSortingCaption);
    SetHint(*order_, tw::ListSortingHint);
    collation_ = AddBoxRow(*grid, 7, "CB_ListCharSorting", tw::CharSortingCaption);
    abstracts_ = new QCheckBox(UiText(tw::IncludeAbstract), this);
    abstracts_->setObjectName(QStringLiteral("CHECK_AbstractInList"));
    grid->addWidget(abstracts_, 8, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // The open button stays hidden until a list has been written and its file is found to exist.
    openList_ = new QPushButton(UiText(tw::OpenList), this);
    openList_->setObjectName(QStringLiteral("BTN_OpenGeneratedList"));
    openList_->setVisible(false);
    // Create stays disabled until CheckIfListCanbeCreated finds every condition met.
    create_ = new QPushButton(UiText(tw::CreateList), this);
    create_->setObjectName(QStringLiteral("BTN_CreateAList"));
    create_->setEnabled(false);
    buttons->addWidget(openList_);
    buttons->addWidget(create_);
    layout->addLayout(buttons);
    layout->addStretch(1);

    // textChanged fires for typed and programmatic changes alike, so a browse result also recounts
    // the file.
    connect(file_, &QLineEdit::textChanged, this, &ListPage::ReferenceFileChanged);
    // textEdited fires only for typing; ApplyListDirectory may rewrite the field under a signal
    // blocker, so the check is called here explicitly.
    connect(output_, &QLineEdit::textEdited, this, [this] {
        ApplyListDirectory(*output_);
        openList_->setVisible(false);
        CheckIfListCanbeCreated();
    });
    connect(output_, &QLineEdit::textChanged, this, &ListPage::CheckIfListCanbeCreated);
    // activated fires only on a user's choice; the fill helpers block signals, so Load writes no
    // settings back.
    connect(destination_, &QComboBox::activated, this, &ListPage::DestinationChanged);
    for (QComboBox* box : {format_.box, order_, collation_}) {
        connect(box, &QComboBox::activated, this, &ListPage::FormatChanged);
    }
    // The abstracts box writes no setting itself; it goes through FormatChanged to hide the open
    // button and recheck Create.
    connect(abstracts_, &QCheckBox::toggled, this, &ListPage::FormatChanged);
    connect(taggedOnly_, &QCheckBox::toggled, this, &ListPage::CheckIfListCanbeCreated);
    connect(create_, &QPushButton::clicked, this, &ListPage::CreateAListClick);
    connect(openList_, &QPushButton::clicked, this,
            [this] { OpenExternally(this, QUrl::fromLocalFile(output_->text().trimmed())); });
}

QString ListPage::Title() const {
    return UiText(tw::ListTitle);
}

int ListPage::HelpContext() const {
    return help::kListPage;
}

// A stored index outside a box's range selects its first entry; counts_ keeps whatever the
// reference field last produced.
void ListPage::Load() {
    const SettingsStore store;
    FillCatalogueBox(*destination_, tw::ListOutputText, static_cast<int>(kDestinations.size()),
                     store.ReadInt(Setting::ListType));
    FillCatalogueBox(*order_, msg::RefSorting::AuthorYear, kOrders,
                     store.ReadInt(Setting::ListReferenceSorting));
    FillCatalogueBox(*collation_, msg::CharSorting::Swedish, kCollations,
                     store.ReadInt(Setting::ListCharacterSorting));
    format_.Fill(FormatLibraryDirectory(store.ReadText(Setting::ListFormatDirectory)),
                 store.ReadText(Setting::ListFormatFile));
    ShowCounts(counts_, count_, deleted_, tagged_);
    CheckIfListCanbeCreated();
}

// setText recounts only when the text changes; DestinationChanged then stores the destination and
// rechecks Create.
void ListPage::SetReferenceFile(const std::string& name) {
    file_->setText(FromUtf8(name));
    DestinationChanged();
}

// Tagged-only is offered and preselected only when the file has tagged references; with 0 tagged
// it is unchecked and disabled.
void ListPage::ReferenceFileChanged() {
    counts_ = CountReferences(FieldPath(*file_));
    ShowCounts(counts_, count_, deleted_, tagged_);
    taggedOnly_->setEnabled(counts_.tagged > 0);
    taggedOnly_->setChecked(counts_.tagged > 0);
    openList_->setVisible(false);
    CheckIfListCanbeCreated();
}

void ListPage::CheckIfListCanbeCreated() {
    // All four must hold: no list job of this page running, a readable reference file counted, a
    // real format selected, and a writable output path.
    create_->setEnabled(!listing_ && counts_.exists && format_.HasFormats() &&
                        FileWritable(FileSystem::Default(), FieldPath(*output_)));
}

void ListPage::DestinationChanged() {
    (void)SettingsStore().WriteInt(Setting::ListType, destination_->currentIndex());
    CheckIfListCanbeCreated();
}

void ListPage::GetListoutputNameClick() {
    // With an empty box currentIndex is -1, which is clamped to 0, the text entry.
    const int index = std::max(0, destination_->currentIndex());
    const QString ext =
        QString::fromLatin1(kDestinations[static_cast<std::size_t>(index)].extension);
    SettingsStore store;
    const FileDialogSetup setup = PrepareFileDialog(
        store, FileKind::Text, DefaultDirectoryKind::Lists, {FileKind::Any}, true);
    // The chosen kind comes first, for example "<destination name> (*.rtf);;" for index 1,
    // followed by the general filters from the dialog setup.
    const QString filter =
        QStringLiteral("%1 (*.%2);;").arg(destination_->currentText(), ext) + DialogFilter(setup);
    const QString chosen = AskSaveFileName(this, UiText(msg::ZerOrev::CreatingList),
                                           FromUtf8(setup.initialDirectory), filter);
    if (chosen.isEmpty()) {
        return;
    }
    // setText fires textChanged, which rechecks Create; the Lists directory is not applied,
    // because this is not a textEdited change.
    output_->setText(chosen);
    openList_->setVisible(false);
}

void ListPage::FormatChanged() {
    SettingsStore store;
    (void)store.WriteText(Setting::ListFormatFile,
                          format_.HasFormats() ? ToUtf8(format_.box->currentText()) : "");
    (void)store.WriteText(Setting::ListFormatDirectory, format_.directory);
    (void)store.WriteInt(Setting::ListCharacterSorting, collation_->currentIndex());
    (void)store.WriteInt(Setting::ListReferenceSorting, order_->currentIndex());
    openList_->setVisible(false);
    CheckIfListCanbeCreated();
}

void ListPage::GetFormatDirectoryClick() {
    const QString chosen =
        AskOpenFileName(this, UiText(msg::FileOpen::FormatFileName), FromUtf8(format_.directory),
                        UiText(tw::FormatFilesFilter));
    if (chosen.isEmpty()) {
        return;
    }
    const QFileInfo info(chosen);
    // A format picked from any folder switches the library to that folder and selects the file's
    // complete base name, for example "APA" for "…/APA.for".
    format_.Fill(ToUtf8(info.absolutePath()), ToUtf8(info.completeBaseName()));
    FormatChanged();
}

void ListPage::CreateAListClick() {
    if (listing_) {
        return;
    }
    // Both paths are read trimmed, as the fields show them.
    const std::string name = FieldPath(*file_);
    const std::string output = FieldPath(*output_);
    // OutputWritable tells the user itself why an output cannot be written.
    if (!OutputWritable(this, output)) {
        return;
    }
    // The current choices are written to the store before JobOptions::Read, so the options read
    // back match the page.
    FormatChanged();
    DestinationChanged();
    auto options = std::make_shared<JobOptions>(JobOptions::Read(SettingsStore()));
    auto file = std::make_shared<TReferenceFile>();
    if (Outcome opened = OpenReferenceFile(*file, name, nullptr); !opened) {
        ShowFailure(this, opened, help::kFileNotRead);
        return;
    }
    // The tagged count is taken from the file opened now, not from counts_, since the file can
    // have changed since it was counted.
    const bool tagged = taggedOnly_->isEnabled() && taggedOnly_->isChecked();
    const int n = tagged ? file->TaggedCount() : file->RefCount();
    // Only more than 100 references are confirmed: 150 asks first, 100 does not; anything but OK
    // ends here.
    if (n > kConfirmAbove &&
        ShowMessage(this, MessageKind::Question,
                    UiText(msg::ZerOrev::GenerateQuestion, std::to_string(n)), help::kListPage,
                    QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) != QMessageBox::Ok) {
        return;
    }
    auto format = std::make_shared<TFormatDesc>();
    // The format comes from the options just read, that is, from the stored format file.
    if (Outcome loaded = LoadFormatFile(*format, options->listFormatFile); !loaded) {
        ShowFailure(this, loaded, help::kListPage);
        return;
    }
    ListRequest request;
    request.references = file->Reader();
    request.output = output;
    // The same clamp as in the save dialog, so an empty box lists as text.
    request.kind =
        kDestinations[static_cast<std::size_t>(std::max(0, destination_->currentIndex()))].kind;
    request.order = options->listOrder;
    request.keepDuplicates = keepDuplicates_->isChecked();
    request.includeAbstract = abstracts_->isChecked();
    // Without tagged-only the request's tagged set stays as default-constructed.
    if (tagged) {
        request.tagged = file->TaggedSet();
    }
    auto report = std::make_shared<ListReport>();
    StatusLine::Operation operation;
    operation.kind = msg::Threads::Listing;
    operation.text = UiText(msg::ZerOrev::CreatingList);
    // Each shared object is captured by value, so it lives as long as the work does; file is
    // captured only to keep the opened reference file alive while its reader is used.
    operation.work = [request, options, format, report, file](Progress& progress) {
        *report =
            MakeReferenceList(FileSystem::Default(), request, *format, options->List(), progress);
        return report->outcome;
    };
    // listing_ is cleared before the recheck so that Create can be enabled again; an aborted job
    // shows no message.
    operation.finished = [this, report, output](const Outcome& outcome) {
        listing_ = false;
        CheckIfListCanbeCreated();
        if (outcome.aborted()) {
            return;
        }
        if (!outcome) {
            ShowFailure(this, outcome, help::kListPage);
            return;
        }
        host_.Main().Status().ShowText(UiText(msg::ZerOrev::ListCreated));
        // The open button appears only when the output file exists after the job.
        openList_->setVisible(FileSystem::Default().Stat(output).exists);
    };
    // listing_ is set before the job is handed over and reset if the host refuses it, for example
    // when three operations already run.
    listing_ = true;
    if (!host_.RunOperation(std::move(operation))) {
        listing_ = false;
        return;
    }
    // Set by hand because CheckIfListCanbeCreated is not called again until the job finishes.
    create_->setEnabled(false);
    openList_->setVisible(false);
}

} // namespace cvx
