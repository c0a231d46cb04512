/*
 * Runs the import page: a download is taken by browsing, by typing or from the queue, its source
 * type is detected by the vorodud driver or chosen in two tabs of paired combo boxes, and a
 * destination reference file is named before the import is handed to the host as a status-line
 * operation. Three readiness flags, set through UpdateStartImport, enable the start button
 * together with importing_, and each call of it hides the last result. Every driver call goes
 * through a short-lived Vorodud value, while currentType_ carries the settled type to help topics,
 * box filling, remembered destinations and the import request. When an import ends,
 * ImportTerminated restores the buttons, reports to the host and takes the next queued download.
 */
#include "toolswindow/widgets/ImportPage.h"

#include "joboptions/JobOptions.h"
#include "refstore/Companions.h"
#include "settings/DefaultDirectories.h"
#include "settings/FileDialogSetup.h"
#include "settings/SettingsStore.h"
#include "settings/widgets/FileDialogFilter.h"
#include "shell/widgets/MainForm.h"
#include "shell/widgets/RefWinForm.h"
#include "shell/widgets/StatusLine.h"
#include "storage/FileSystem.h"
#include "text/CaseMapping.h"
#include "text/FileNames.h"
#include "text/HelpTopics.h"
#include "text/Markup.h"
#include "text/StringPrimitives.h"
#include "text/widgets/DialogSeams.h"
#include "text/widgets/HelpViewer.h"
#include "text/widgets/QtText.h"
#include "toolswindow/widgets/DlgCommonLabel.h"
#include "toolswindow/widgets/ToolsHost.h"
#include "toolswindow/widgets/ViewSourceForm.h"
#include "toolswindow/widgets/VoxMsgDlg.h"
#include "vorodud/ImportJob.h"
#include "vorodud/Vorodud.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace cvx {

namespace {

using tw = msg::ToolsWindow;

// The type the driver starts with before anything is detected or chosen.
constexpr int kInitialSourceType = 17;
// List functions of the driver answer above this past their list's end.
constexpr int kListEnd = 98;
// Where the last destination of each source type is kept.
constexpr std::string_view kDestinationsPath = "Importing\\Destinations";

// Type 0 (nothing settled) gets the general topic of source types; any other type gets its own
// topic at an offset, so type 5 maps to kSourceTypeBase + 5.
int TypeHelpContext(int type) {
    return type != 0 ? help::kSourceTypeBase + type : help::kSourceTypes;
}

// The object name set here is what the page's own styling and lookups can find the button by.
QPushButton* NewButton(QWidget* parent, const char* name, MsgId caption) {
    auto* b = new QPushButton(UiText(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The box shrinks to fit a width of 16 characters plus icon instead of growing to its longest
// entry, so long driver names do not widen the page.
QComboBox* NewBox(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(16);
    return box;
}

// When the text is not in the box, findText gives -1 and setCurrentIndex(-1) leaves the box with
// no current item.
void SelectText(QComboBox& box, const std::string& text) {
    box.setCurrentIndex(box.findText(FromCp1252(text)));
}

// The size comes from the file system at the moment of the call and is formatted through the
// byte-count message.
std::string SizeText(const std::string& name) {
    return Msg(msg::FileOpen::ByteCount, std::to_string(FileSystem::Default().Stat(name).size));
}

} // namespace

ImportPage::ImportPage(ToolsHost& host, QWidget* parent) : ToolsPageBase(host, parent) {
    Build();
}

QString ImportPage::Title() const {
    return UiText(tw::ImportTitle);
}

int ImportPage::HelpContext() const {
    return selection_->isHidden() ? help::kImportPage : TypeHelpContext(currentType_);
}

// Widgets are laid out top to bottom: file rows, type selection, source name panel, start row and
// result counts; most start hidden or disabled until a source, a type and a destination are ready.
void ImportPage::Build() {
    auto* layout = new QVBoxLayout(this);
    auto* files = new QGridLayout;
    source_ = AddFileRow(*files, 0, "EDIT_Databasedump", tw::SourceCaption, tw::SourceHint,
                         "GetDumpFile", tw::BrowseSourceHint, [this] { GetDumpFileClick(); });
    sourceSize_ = NewLabel("LABEL_SourceFileSize");
    SetHint(*sourceSize_, tw::SourceSizeHint);
    sourceSize_->setEnabled(false);
    files->addWidget(sourceSize_, 1, 1);
    destination_ = AddFileRow(*files, 2, "EDIT_ImportDestinationFile", tw::DestinationCaption,
                              tw::DestinationHint, "GetDestinationFile", tw::BrowseDestinationHint,
                              [this] { GetDestinationFileClick(); });
    auto* destinationRow = new QHBoxLayout;
    activeDestination_ = NewButton(this, "BTN_ActiveWindowDestination", tw::ActiveDestination);
    SetHint(*activeDestination_, tw::ActiveDestinationHint);
    gotoCitavox_ = NewButton(this, "IMPORT_GotoCitavox", tw::OpenResult);
    SetHint(*gotoCitavox_, tw::OpenResultHint);
    gotoCitavox_->setEnabled(false);
    destinationRow->addWidget(activeDestination_);
    destinationRow->addStretch(1);
    destinationRow->addWidget(gotoCitavox_);
    files->addLayout(destinationRow, 3, 1, 1, 2);
    layout->addLayout(files);

    // The source type: detected, or chosen from either side.
    auto* typeRow = new QHBoxLayout;
    // Two tabs offer the same choice from either side: each has a "high" box holding the whole
    // driver list and a "low" box narrowed to what fits the high choice.
    selection_ = new QTabWidget(this);
    selection_->setObjectName(QStringLiteral("SelectionControl"));
    auto addSide = [this](MsgId title, MsgId first, QComboBox*& high, const char* highName,
                          MsgId second, QComboBox*& low, const char* lowName) {
        auto* side = new QWidget(selection_);
        auto* grid = new QGridLayout(side);
        high = NewBox(side, highName);
        low = NewBox(side, lowName);
        auto* highLabel = new QLabel(UiText(first), side);
        highLabel->setBuddy(high);
        auto* lowLabel = new QLabel(UiText(second), side);
        lowLabel->setBuddy(low);
        grid->addWidget(highLabel, 0, 0);
        grid->addWidget(high, 0, 1);
        grid->addWidget(lowLabel, 1, 0);
        grid->addWidget(low, 1, 1);
        grid->setColumnStretch(1, 1);
        selection_->addTab(side, UiText(title));
    };
    // The supplier tab pairs supplierHigh_ with databaseLow_, and the source tab pairs
    // databaseHigh_ with supplierLow_; the change handlers rely on this pairing when they compute
    // the type.
    addSide(tw::BySuppliers, tw::SupplierCaption, supplierHigh_, "CB_SupplierHigh",
            tw::SourcesCaption, databaseLow_, "CB_DatabaseLow");
    addSide(tw::BySources, tw::SourceTypeCaption, databaseHigh_, "CB_DatabaseHigh",
            tw::SuppliersCaption, supplierLow_, "CB_SupplierLow");
    // Stays hidden until TakeSource finds an existing file; HelpContext reads this visibility to
    // choose between the page topic and the type topic.
    selection_->setVisible(false);
    typeRow->addWidget(selection_, 1);
    // The buttons keep their width while the choice beside them is hidden (no source yet).
    auto* buttonColumn = new QWidget(this);
    // The Maximum horizontal policy keeps the column at its buttons' width when the tab widget
    // beside it is hidden.
    buttonColumn->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto* typeButtons = new QVBoxLayout(buttonColumn);
    typeButtons->setContentsMargins(0, 0, 0, 0);
    detect_ = NewButton(this, "BTN_DetectSource", tw::DetectSource);
    SetHint(*detect_, tw::DetectSourceHint);
    view_ = NewButton(this, "BTN_ViewSource", tw::ViewSource);
    SetHint(*view_, tw::ViewSourceHint);
    detect_->setEnabled(false);
    view_->setEnabled(false);
    typeButtons->addWidget(detect_);
    typeButtons->addWidget(view_);
    typeButtons->addStretch(1);
    typeRow->addWidget(buttonColumn, 0, Qt::AlignRight | Qt::AlignTop);
    layout->addLayout(typeRow);

    sourceNamePanel_ = new QFrame(this);
    sourceNamePanel_->setObjectName(QStringLiteral("PANEL_SourceName"));
    sourceNamePanel_->setFrameShape(QFrame::StyledPanel);
    auto* nameRow = new QHBoxLayout(sourceNamePanel_);
    nameRow->setContentsMargins(4, 2, 4, 2);
    typeName_ = NewLabel("NameOfCurrentSourceType");
    typeName_->setParent(sourceNamePanel_);
    nameRow->addWidget(typeName_, 1);
    typeStatus_ = NewLabel("LABEL_SourceSettingStatus", UiText(msg::VorOdud::SetSourceManually));
    typeStatus_->setParent(sourceNamePanel_);
    nameRow->addWidget(typeStatus_);
    sourceNamePanel_->setVisible(false);
    layout->addWidget(sourceNamePanel_);

    auto* startRow = new QHBoxLayout;
    commonLabel_ = NewButton(this, "BTN_CommonLabel", tw::CommonText);
    SetHint(*commonLabel_, tw::CommonTextHint);
    // The marker becomes visible only when a common text has been confirmed in
    // BTN_CommonLabelClick.
    labelDefined_ = NewLabel("IM_IndicateLabelDefined", QStringLiteral("\u270E"));
    SetHint(*labelDefined_, tw::LabelDefinedHint);
    labelDefined_->setVisible(false);
    start_ = NewButton(this, "START_Import", tw::StartImport);
    start_->setEnabled(false);
    startRow->addWidget(commonLabel_);
    startRow->addWidget(labelDefined_);
    startRow->addStretch(1);
    startRow->addWidget(start_);
    layout->addLayout(startRow);

    result_ = new QFrame(this);
    result_->setObjectName(QStringLiteral("PANEL_CONVRESULT"));
    result_->setFrameShape(QFrame::StyledPanel);
    SetHelpContext(*result_, help::kImportResult);
    auto* counts = new QGridLayout(result_);
    // Each counter label starts at "0", right-aligned, with its caption as buddy; the finished
    // handler of an import overwrites the numbers.
    auto addCount = [this, counts](int row, MsgId caption, const char* name, MsgId hint) {
        auto* label = NewLabel(name, QStringLiteral("0"));
        label->setParent(result_);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        SetHint(*label, hint);
        auto* text = new QLabel(UiText(caption), result_);
        text->setBuddy(label);
        counts->addWidget(text, row, 0);
        counts->addWidget(label, row, 1);
        return label;
    };
    imported_ = addCount(0, tw::ImportedRefs, "TEXT_ImportedRefs", tw::ImportedRefsHint);
    incomplete_ = addCount(1, tw::IncompleteRefs, "TEXT_IncompleteRefs", tw::IncompleteRefsHint);
    problems_ = addCount(2, tw::ProblemRefs, "TEXT_ProblemRefs", tw::ProblemRefsHint);
    dumped_ = addCount(3, tw::DumpedRefs, "TEXT_DumpedRefs", tw::DumpedRefsHint);
    counts->setColumnStretch(2, 1);
    result_->setVisible(false);
    layout->addWidget(result_);
    layout->addStretch(1);

    // textEdited fires only for the user's own typing, so the setText calls inside TakeSource do
    // not come back here.
    connect(source_, &QLineEdit::textEdited, this, &ImportPage::EDIT_DatabasedumpChange);
    // textChanged fires on programmatic changes too, so a remembered or browsed destination is
    // checked for writability here; the bool result arrives as 0 or 1.
    connect(destination_, &QLineEdit::textChanged, this, [this] {
        UpdateStartImport(-1, -1, FileWritable(FileSystem::Default(), FieldPath(*destination_)));
    });
    // Detection runs again on whatever the field now holds, and the type is then marked ready even
    // when the detected type is not one the driver calls usable.
    connect(detect_, &QPushButton::clicked, this, [this] {
        DetectType(FieldPath(*source_));
        FillComboBoxes();
        UpdateStartImport(-1, 1, -1);
    });
    connect(view_, &QPushButton::clicked, this, &ImportPage::BTN_ViewSourceClick);
    connect(activeDestination_, &QPushButton::clicked, this, &ImportPage::ActiveWindowDestination);
    connect(commonLabel_, &QPushButton::clicked, this, &ImportPage::BTN_CommonLabelClick);
    connect(start_, &QPushButton::clicked, this, &ImportPage::START_ImportClick);
    // Opens the main window at the first reference of the destination recorded when the last
    // import ended.
    connect(gotoCitavox_, &QPushButton::clicked, this,
            [this] { host_.OpenAtFirstReference(lastImported_); });
    // activated fires only on a user's choice, so the selections made while the boxes are filled
    // do not start these handlers.
    connect(supplierHigh_, &QComboBox::activated, this, &ImportPage::SupplierHighChanged);
    connect(databaseHigh_, &QComboBox::activated, this, &ImportPage::DatabaseHighChanged);
    connect(databaseLow_, &QComboBox::activated, this, &ImportPage::DatabaseLowChanged);
    connect(supplierLow_, &QComboBox::activated, this, &ImportPage::SupplierLowChanged);
}

// The lists of the driver and the stored destination; the page starts with nothing settled.
void ImportPage::Load() {
    // The high boxes are filled once here with the driver's full lists; later fills only select in
    // them, while the low boxes are cleared and refilled.
    const vorodud::Vorodud driver;
    currentType_ = kInitialSourceType;
    supplierHigh_->clear();
    for (int i = 0; i < driver.SupplierCount(); ++i) {
        supplierHigh_->addItem(FromCp1252(driver.SupplierName(i)));
    }
    databaseHigh_->clear();
    for (int i = 0; i < driver.DatabaseCount(); ++i) {
        databaseHigh_->addItem(FromCp1252(driver.DatabaseName(i)));
    }
    // With the initial type the low boxes get that type's lists and all four boxes select its
    // parts.
    FillComboBoxes();
    // All three readiness flags are cleared, so the start button is off until a source, a type and
    // a destination are settled again.
    UpdateStartImport(0, 0, 0);
    const std::string last = SettingsStore().ReadText(Setting::LastImportedFile);
    destination_->setText(FromUtf8(last));
    // The setText above already ran the textChanged check; this call also refuses a stored name
    // that is blank or only spaces.
    UpdateStartImport(-1, -1,
                      !TrimBlanks(last).empty() && FileWritable(FileSystem::Default(), last));
}

// Each argument is tri-state: 0 or 1 sets its flag, any other value such as -1 leaves it; for
// example (-1, 1, -1) marks only the type ready. The button is enabled only when all three are
// ready and no import runs.
void ImportPage::UpdateStartImport(int source, int type, int destination) {
    if (source == 0 || source == 1) {
        sourceReady_ = source == 1;
    }
    if (type == 0 || type == 1) {
        typeReady_ = type == 1;
    }
    if (destination == 0 || destination == 1) {
        destinationReady_ = destination == 1;
    }
    start_->setEnabled(sourceReady_ && typeReady_ && destinationReady_ && !importing_);
    result_->setVisible(false);
}

void ImportPage::QueueDownload(const std::string& download) {
    // A waiting queue also takes the download, so downloads come in the order they arrived even
    // after the running import has ended.
    if (importing_ || !queued_.empty()) {
        queued_.push_back(download);
        return;
    }
    // Taken as browsed, so its extension becomes the last used one offered by the open dialog.
    TakeSource(download, true);
}

// A source chosen by browsing, by a drop or by a command line: shown with its size, its type
// detected.
void ImportPage::TakeSource(const std::string& name, bool browsed) {
    // A missing file still shows its name in the field, but the page falls back to the state with
    // no source.
    if (!FileSystem::Default().Stat(name).exists) {
        source_->setText(FromUtf8(name));
        SourceMissing();
        return;
    }
    selection_->setVisible(true);
    sourceNamePanel_->setVisible(true);
    typeStatus_->setVisible(true);
    // Detect and view stay off while an import runs; ImportTerminated turns them on again from
    // sourceReady_.
    detect_->setEnabled(!importing_);
    view_->setEnabled(!importing_);
    source_->setText(FromUtf8(name));
    sourceSize_->setText(FromCp1252(SizeText(name)));
    sourceSize_->setEnabled(true);
    // DetectType marks the source ready and sets the type readiness from the driver, so no
    // separate readiness call is needed here.
    DetectType(name);
    if (browsed) {
        (void)SettingsStore().WriteText(Setting::LastExtension, WholeExtOf(name));
    }
    FillComboBoxes();
    // Runs after detection so the destination is looked up under the detected type's key.
    RememberedDestination();
}

void ImportPage::SourceMissing() {
    currentType_ = 0;
    selection_->setVisible(false);
    sourceNamePanel_->setVisible(false);
    detect_->setEnabled(false);
    view_->setEnabled(false);
    // An empty field shows no text, while a name that does not exist shows the no-such-file
    // message.
    sourceSize_->setText(FieldPath(*source_).empty() ? QString() : UiText(tw::NoSuchFile));
    sourceSize_->setEnabled(false);
    // Source and type become not ready; the destination's readiness is left as it was.
    UpdateStartImport(0, 0, -1);
    // With the tab widget now hidden, HelpContext reports the page topic.
    emit HelpContextChanged(HelpContext());
}

void ImportPage::DetectType(const std::string& name) {
    const vorodud::Vorodud driver;
    currentType_ = driver.DetectType(name);
    typeName_->setText(FromCp1252(driver.TypeName(currentType_)));
    ShowTypeStatus(driver.TypeUsable(currentType_));
    // The source counts as ready because the file was found; the type is ready only when the
    // driver calls it usable.
    UpdateStartImport(1, driver.TypeUsable(currentType_) ? 1 : 0, -1);
    SetTypeHelp();
}

// An automatic type shows the detected message in the normal text colour; otherwise the prompt to
// choose manually is red and italic.
void ImportPage::ShowTypeStatus(bool automatic) {
    typeStatus_->setText(
        UiText(automatic ? msg::VorOdud::SourceSetAutomatically : msg::VorOdud::SetSourceManually));
    QPalette palette = typeStatus_->palette();
    palette.setColor(QPalette::WindowText,
                     automatic ? this->palette().color(QPalette::WindowText) : QColor(Qt::red));
    typeStatus_->setPalette(palette);
    QFont font = typeStatus_->font();
    font.setItalic(!automatic);
    typeStatus_->setFont(font);
}

void ImportPage::SetTypeHelp() {
    emit HelpContextChanged(HelpContext());
}

// The boxes are touched only for a usable type, so an unusable one leaves their old selections in
// place while the type name still changes.
void ImportPage::FillComboBoxes() {
    const vorodud::Vorodud driver;
    filling_ = true;
    if (driver.TypeUsable(currentType_)) {
        FillHighSupplier();
        FillHighDatabase();
        FillLowSupplier();
        FillLowDatabase();
    }
    filling_ = false;
    typeName_->setText(FromCp1252(driver.TypeName(currentType_)));
}

void ImportPage::FillHighSupplier() {
    // Part 1 of the type's text is its supplier and part 2 its database, as the boxes they are
    // selected in show.
    SelectText(*supplierHigh_, vorodud::Vorodud().TypeText(currentType_, 1));
}

void ImportPage::FillHighDatabase() {
    SelectText(*databaseHigh_, vorodud::Vorodud().TypeText(currentType_, 2));
}

void ImportPage::FillLowDatabase() {
    const vorodud::Vorodud driver;
    databaseLow_->clear();
    // The driver signals the end of a list by an index above kListEnd, so the loop stops at the
    // first entry past 98.
    for (int i = 0; driver.TypeSupplierDatabaseIndex(currentType_, i) <= kListEnd; ++i) {
        databaseLow_->addItem(FromCp1252(driver.TypeSupplierDatabase(currentType_, i)));
    }
    SelectText(*databaseLow_, driver.TypeText(currentType_, 2));
}

void ImportPage::FillLowSupplier() {
    const vorodud::Vorodud driver;
    supplierLow_->clear();
    for (int i = 0; driver.TypeDatabaseSupplierIndex(currentType_, i) <= kListEnd; ++i) {
        supplierLow_->addItem(FromCp1252(driver.TypeDatabaseSupplier(currentType_, i)));
    }
    SelectText(*supplierLow_, driver.TypeText(currentType_, 1));
}

// The same look as an automatic type (normal colour, upright), but with the manual message; the
// type is marked ready whatever it is.
void ImportPage::SourceSetManually() {
    typeStatus_->setText(UiText(msg::VorOdud::SourceSetManually));
    typeStatus_->setPalette(palette());
    QFont font = typeStatus_->font();
    font.setItalic(false);
    typeStatus_->setFont(font);
    typeName_->setText(FromCp1252(vorodud::Vorodud().TypeName(currentType_)));
    UpdateStartImport(-1, 1, -1);
    RememberedDestination();
}

void ImportPage::SupplierHighChanged() {
    const vorodud::Vorodud driver;
    const std::string chosen = ToCp1252(supplierHigh_->currentText());
    // An unmatched name leaves index 0, so the first supplier's databases are offered.
    int supplier = 0;
    for (int i = 0; i < driver.SupplierCount(); ++i) {
        if (driver.SupplierName(i) == chosen) {
            supplier = i;
            break;
        }
    }
    const QString before = databaseLow_->currentText();
    databaseLow_->clear();
    for (int j = 0; driver.SupplierDatabaseIndex(supplier, j) <= kListEnd; ++j) {
        databaseLow_->addItem(FromCp1252(driver.SupplierDatabase(supplier, j)));
    }
    // The database chosen before is kept when the new supplier still offers it; otherwise findText
    // gives -1 and max(0, -1) selects the first entry.
    databaseLow_->setCurrentIndex(std::max(0, databaseLow_->findText(before)));
    // The type is looked up from the supplier and the database now shown in the same tab.
    currentType_ = driver.TypeOf(chosen, ToCp1252(databaseLow_->currentText()));
    SetTypeHelp();
    // The other tab's boxes follow the new type, so both sides show the same choice.
    FillHighDatabase();
    FillLowSupplier();
    SourceSetManually();
}

void ImportPage::DatabaseHighChanged() {
    const vorodud::Vorodud driver;
    const std::string chosen = ToCp1252(databaseHigh_->currentText());
    int database = 0;
    for (int i = 0; i < driver.DatabaseCount(); ++i) {
        if (driver.DatabaseName(i) == chosen) {
            database = i;
            break;
        }
    }
    const QString before = supplierLow_->currentText();
    supplierLow_->clear();
    // Each supplier index from the driver is turned into a name by SupplierName; the first index
    // above kListEnd ends the list.
    for (int j = 0;; ++j) {
        const int supplier = driver.DatabaseSupplierIndex(database, j);
        if (supplier > kListEnd) {
            break;
        }
        supplierLow_->addItem(FromCp1252(driver.SupplierName(supplier)));
    }
    // As in SupplierHighChanged, the earlier supplier stays selected when present, otherwise the
    // first one.
    supplierLow_->setCurrentIndex(std::max(0, supplierLow_->findText(before)));
    currentType_ = driver.TypeOf(ToCp1252(supplierLow_->currentText()), chosen);
    SetTypeHelp();
    FillHighSupplier();
    FillLowDatabase();
    SourceSetManually();
}

void ImportPage::DatabaseLowChanged() {
    // databaseLow_ belongs to the supplier tab, so it is paired with supplierHigh_.
    currentType_ = vorodud::Vorodud().TypeOf(ToCp1252(supplierHigh_->currentText()),
                                             ToCp1252(databaseLow_->currentText()));
    SetTypeHelp();
    FillHighDatabase();
    FillLowSupplier();
    SourceSetManually();
}

void ImportPage::SupplierLowChanged() {
    // supplierLow_ belongs to the source tab, so it is paired with databaseHigh_.
    currentType_ = vorodud::Vorodud().TypeOf(ToCp1252(supplierLow_->currentText()),
                                             ToCp1252(databaseHigh_->currentText()));
    SetTypeHelp();
    FillLowDatabase();
    FillHighSupplier();
    SourceSetManually();
}

// The destination last used for this source type, when the user has not named one yet.
void ImportPage::RememberedDestination() {
    // Nothing is filled in without a settled type, and a destination already in the field is never
    // replaced.
    if (currentType_ == 0 || !FieldPath(*destination_).empty()) {
        return;
    }
    const std::optional<std::string> remembered =
        SettingsStore().Value(kDestinationsPath, vorodud::Vorodud().TypeKey(currentType_));
    // An empty stored value is treated as no value; the setText below fires textChanged, which
    // checks writability.
    if (remembered && !remembered->empty()) {
        destination_->setText(FromUtf8(*remembered));
    }
}

void ImportPage::GetDumpFileClick() {
    SettingsStore store;
    FileDialogSetup setup = PrepareFileDialog(store, FileKind::Dump, DefaultDirectoryKind::Dumps,
                                              {FileKind::Dump, FileKind::Any});
    QString filter = DialogFilter(setup);
    // A stored extension such as "ris" puts "<caption> (*.ris);;" in front of the filters, making
    // it the first filter the dialog offers.
    const std::string ext = TrimBlanks(store.ReadText(Setting::LastExtension));
    if (!ext.empty()) {
        const QString e = FromUtf8(ext);
        filter =
            QStringLiteral("%1 (*.%2);;").arg(UiText(msg::FileOpen::LastUsedFiles), e) + filter;
    }
    const QString chosen = AskOpenFileName(this, UiText(msg::FileOpen::DumpFileName),
                                           FromUtf8(setup.initialDirectory), filter);
    // A cancelled dialog returns an empty name and changes nothing.
    if (chosen.isEmpty()) {
        return;
    }
    (void)SetDefaultDirectory(store, DefaultDirectoryKind::Dumps,
                              ToUtf8(QFileInfo(chosen).absolutePath()));
    TakeSource(ToUtf8(chosen), true);
}

// Typing: the size and type follow the name as it changes; the typed name is taken as ready
// once it names a file.
void ImportPage::EDIT_DatabasedumpChange() {
    const std::string name = FieldPath(*source_);
    if (name.empty() || !FileSystem::Default().Stat(name).exists) {
        SourceMissing();
        return;
    }
    // Not browsed, so a typed name does not change the remembered extension.
    TakeSource(name, false);
    UpdateStartImport(-1, 1, -1);
}

void ImportPage::BTN_ViewSourceClick() {
    // The viewer gets the path, the type's name, the size text shown on the page and the type's
    // help topic.
    ViewSourceForm viewer(FieldPath(*source_),
                          FromCp1252(vorodud::Vorodud().TypeName(currentType_)),
                          sourceSize_->text(), TypeHelpContext(currentType_), this);
    RunModal(viewer);
}

void ImportPage::GetDestinationFileClick() {
    const QString chosen = AskNewReferenceFileName(this, UiText(msg::VorOdud::DestinationFileName));
    if (!chosen.isEmpty()) {
        // setText first runs the writability check through textChanged; the next call then marks
        // the destination ready whatever that check found.
        destination_->setText(chosen);
        UpdateStartImport(-1, -1, 1);
    }
}

// The file of the active reference window as the destination; the start asks whether to append.
void ImportPage::ActiveWindowDestination() {
    // The active reference window wins; without one, the last window in the main form's list is
    // used, and with none at all the page beeps.
    if (const RefWinForm* window = host_.Main().ActiveRefWin()) {
        // The textChanged handler checks the new name's writability; no readiness is set here
        // directly.
        destination_->setText(FromUtf8(window->FileName()));
        return;
    }
    const std::vector<RefWinForm*> windows = host_.Main().RefWins();
    if (windows.empty()) {
        Beep();
        return;
    }
    destination_->setText(FromUtf8(windows.back()->FileName()));
}

// While the dialog is open the button's tip is off. A confirmed text is handed to every later
// import and becomes the tip, in double quotes; the button's own hint stays its longer part (the
// status line's), taken anew from the catalogue so that texts confirmed one after another do not
// pile up. Cancel leaves the text that was in force, and an emptied text is no longer inserted.
void ImportPage::BTN_CommonLabelClick() {
    labelDefined_->setVisible(false);
    // The tooltip is cleared first so that a cancelled or emptied text leaves none behind.
    commonLabel_->setToolTip(QString());
    SettingsStore store;
    std::string label = store.ReadText(Setting::ImportLabel);
    if (DlgCommonLabel::Ask(this, label)) {
        (void)store.WriteText(Setting::ImportLabel, label);
        // Reading back after writing keeps confirmedLabel_ equal to what the store holds; a text
        // of blanks only counts as empty.
        label = store.ReadText(Setting::ImportLabel);
        confirmedLabel_ = TrimBlanks(label).empty() ? std::string() : label;
    }
    SetHint(*commonLabel_, tw::CommonTextHint);
    labelDefined_->setVisible(!confirmedLabel_.empty());
    if (!confirmedLabel_.empty()) {
        commonLabel_->setToolTip(
            QStringLiteral("\"%1\"").arg(FromCp1252(CodesToPlainText(confirmedLabel_))));
    }
}

// What is refused before anything starts: a destination that is a folder, the download itself,
// a companion's name, one that cannot be written or that another writer holds.
bool ImportPage::DestinationAcceptable(const std::string& source, const std::string& destination) {
    FileSystem& fs = FileSystem::Default();
    // The checks run in order and the first one that fails shows its message and refuses; a folder
    // is refused before anything else is asked.
    if (QFileInfo(FromUtf8(destination)).isDir()) {
        ShowMessage(this, MessageKind::Error,
                    UiText(tw::DestinationIsFolder, DisplayPath(destination)), help::kImportPage);
        return false;
    }
    // Sameness with the source is tested only when the destination exists.
    if (fs.Stat(destination).exists && fs.SameFile(source, destination)) {
        ShowMessage(this, MessageKind::Error,
                    UiText(tw::DestinationIsSource, DisplayPath(destination)), help::kImportPage);
        return false;
    }
    if (Outcome named = CheckReferenceFileName(destination); !named) {
        ShowFailure(this, named, help::kImportPage);
        return false;
    }
    // The last check decides the result; every earlier one has already passed.
    return OutputWritable(this, destination);
}

void ImportPage::START_ImportClick() {
    // A second click while an import runs is ignored.
    if (importing_) {
        return;
    }
    const std::string source = FieldPath(*source_);
    const std::string destination = FieldPath(*destination_);
    FileSystem& fs = FileSystem::Default();
    // An empty source is refused with a message before the destination is examined.
    if (FileIsEmpty(fs, source)) {
        ShowMessage(this, MessageKind::Error, UiText(tw::SourceEmpty, DisplayPath(source)),
                    help::kImportPage);
        return;
    }
    if (!DestinationAcceptable(source, destination)) {
        return;
    }
    SettingsStore store;
    const bool exists = fs.Stat(destination).exists;
    DestinationMode mode = DestinationMode::New;
    // The question is asked for an existing file or for the last imported name, compared without
    // regard to case; for a file that no longer exists both answers give New, so a deleted last
    // import is written afresh.
    if (exists || UpperText(destination) == UpperText(store.ReadText(Setting::LastImportedFile))) {
        switch (VoxMsgDlg::Ask(this, QString(), UiText(msg::VorOdud::AppendOrOverwrite),
                               help::kImportPage)) {
        case VoxMsgDlg::Answer::Overwrite:
            mode = exists ? DestinationMode::Replace : DestinationMode::New;
            break;
        case VoxMsgDlg::Answer::Append:
            mode = exists ? DestinationMode::Append : DestinationMode::New;
            break;
        case VoxMsgDlg::Answer::Cancel:
            return;
        }
    }
    // The request, options and report are shared so that the work and finished callbacks can keep
    // them after this method returns.
    auto request = std::make_shared<vorodud::ImportRequest>();
    request->source = source;
    request->destination = destination;
    request->type = currentType_;
    request->mode = mode;
    request->label = confirmedLabel_;
    auto options = std::make_shared<JobOptions>(JobOptions::Read(store));
    auto report = std::make_shared<vorodud::ImportReport>();
    StatusLine::Operation operation;
    operation.kind = msg::Threads::Importing;
    operation.text = UiText(msg::VorOdud::ImportingFile);
    // The work always reports Ok; the import's real result travels in the report, which the
    // finished callback reads.
    operation.work = [request, options, report](Progress& progress) {
        *report = vorodud::Import(*request, options->Import(), progress);
        return Outcome::Ok();
    };
    operation.finished = [this, report, destination](const Outcome&) {
        const vorodud::ImportReport& r = *report;
        const vorodud::Counters& c = r.counters;
        // An aborted import shows only its status text: no counters and no messages.
        if (r.code == vorodud::ResultCode::Aborted) {
            host_.Main().Status().ShowText(UiText(msg::VorOdud::ImportAborted));
        } else if (r.converted) {
            host_.Main().Status().ShowText(UiText(msg::VorOdud::ImportCompleted));
            imported_->setText(QString::number(c.written));
            incomplete_->setText(QString::number(c.incomplete));
            problems_->setText(QString::number(c.questioned));
            dumped_->setText(QString::number(c.dumped));
            // The three lesser counters are enabled only when nonzero, so a zero shows greyed.
            incomplete_->setEnabled(c.incomplete > 0);
            problems_->setEnabled(c.questioned > 0);
            dumped_->setEnabled(c.dumped > 0);
            dumped_->setToolTip(UiText(tw::DumpedRefsHint) +
                                QStringLiteral(" \"%1\"").arg(FromUtf8(r.dumpFile)));
        }
        // The driver's messages are joined one per line; they are shown as information when the
        // import succeeded and as a warning otherwise.
        if (!r.messages.empty() && r.code != vorodud::ResultCode::Aborted) {
            std::string text;
            for (const std::string& m : r.messages) {
                text += (text.empty() ? "" : "\n") + m;
            }
            ShowMessage(this, r.Succeeded() ? MessageKind::Information : MessageKind::Warning,
                        MessageText(text), help::kImportFailed);
        }
        if (r.Succeeded()) {
            (void)SettingsStore().SetValue(kDestinationsPath, vorodud::Vorodud().TypeKey(r.type),
                                           destination);
        }
        ImportTerminated(destination, r.converted);
    };
    // The flag is set before the host is asked and cleared again if it refuses, leaving the page
    // as it was.
    importing_ = true;
    if (!host_.RunOperation(std::move(operation))) {
        importing_ = false;
        return;
    }
    // These stay off until ImportTerminated; the source and destination fields remain editable.
    for (QWidget* w :
         std::initializer_list<QWidget*>{gotoCitavox_, start_, commonLabel_, detect_, view_}) {
        w->setEnabled(false);
    }
    result_->setVisible(false);
    host_.WindowWriting(destination);
    (void)store.WriteText(Setting::LastImportedFile, destination);
    host_.Main().Status().ShowText(QString());
}

void ImportPage::ImportTerminated(const std::string& destination, bool converted) {
    importing_ = false;
    // Recorded whatever the outcome, for the go-to button.
    lastImported_ = destination;
    const bool written = FileSystem::Default().Stat(destination).exists;
    result_->setVisible(converted);
    // The go-to button depends only on the destination existing after the import, not on the
    // conversion.
    gotoCitavox_->setEnabled(written);
    commonLabel_->setEnabled(true);
    detect_->setEnabled(sourceReady_);
    view_->setEnabled(sourceReady_);
    // Start stays off until a readiness change calls UpdateStartImport again.
    start_->setEnabled(false);
    // The help topic moves to the result only while the page is shown.
    if (isVisible()) {
        emit HelpContextChanged(help::kImportResult);
    }
    host_.WindowWritten(destination);
    // One queued download is taken per ended import; the others keep waiting, and QueueDownload
    // keeps adding behind them while any remain.
    if (!queued_.empty()) {
        const std::string next = queued_.front();
        queued_.pop_front();
        TakeSource(next, true);
    }
}

} // namespace cvx
