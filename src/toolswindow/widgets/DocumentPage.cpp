/*
 * Lets the user pick a manuscript, a document format and an output-style format file, then
 * completes the manuscript and shows a report of the run. Load rebuilds the document-format list
 * and restores the last choices from the settings store. DocumentNameExit checks the typed name
 * again whenever it changes, and Complete is enabled only while that file exists and format files
 * are offered. Completion runs synchronously on the main thread, with BarProgress driving the
 * page's bar. The result fills three report tabs and keeps outputName_ for the Open button; any
 * user edit to the inputs hides that report again.
 */
#include "toolswindow/widgets/DocumentPage.h"

#include "documents/DocumentCompletion.h"
#include "documents/DocumentLibrary.h"
#include "joboptions/JobOptions.h"
#include "settings/SettingsStore.h"
#include "storage/FileSystem.h"
#include "text/FileNames.h"
#include "text/HelpTopics.h"
#include "text/StringPrimitives.h"
#include "text/widgets/DialogSeams.h"
#include "text/widgets/QtText.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace cvx {

namespace {

using tw = msg::ToolsWindow;

// These two fixed format names are added after the library's definitions, but only when the
// library has no entry with the same text.
constexpr std::string_view kWordFormat = "Microsoft Word 97";
constexpr std::string_view kLatexFormat = "LaTex";

// The completion's progress on the page's bar (completion runs on the main thread).
class BarProgress : public Progress {
public:
    explicit BarProgress(QProgressBar& bar) : bar_(bar) {}
    // Maps 0..1000 permille onto the bar's 0..100 range by integer division, e.g. 537 shows as 53.
    void SetProgress(int permille) override { bar_.setValue(permille / 10); }

private:
    // Held by reference: the BarProgress object is a local in CompleteDocClick, while the bar
    // belongs to the page and outlives it.
    QProgressBar& bar_;
};

// Starts from the parent's palette, so a non-red call also undoes the red of an earlier run, e.g.
// a second run with zero warnings shows the label in the normal colour again.
void Warn(QLabel& label, const QString& text, bool red) {
    label.setText(text);
    QPalette palette = label.parentWidget()->palette();
    if (red) {
        palette.setColor(QPalette::WindowText, Qt::red);
    }
    label.setPalette(palette);
}

} // namespace

DocumentPage::DocumentPage(ToolsHost& host, QWidget* parent) : ToolsPageBase(host, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    document_ = AddFileRow(*grid, 0, "EDIT_DocumentName", tw::DocumentCaption, tw::DocumentHint,
                           "GetDocumentFile", tw::BrowseHint, [this] { GetDocumentFileClick(); });
    size_ = NewLabel("L_DocFileSize");
    grid->addWidget(size_, 1, 1);
    documentFormat_ = AddBoxRow(*grid, 2, "CB_DocumentFormats", tw::DocumentFormatCaption);
    format_ = AddFormatRows(*grid, 3, "CB_FormatFiles", tw::OutputStyleCaption, "L_DefDocForDir",
                            "GetFormatDocDirectory", [this] { GetFormatDirectoryClick(); });
    complete_ = new QPushButton(UiText(tw::CompleteDocument), this);
    complete_->setObjectName(QStringLiteral("BTN_CompleteDoc"));
    // Stays disabled until DocumentNameExit finds an existing file and format files to use.
    complete_->setEnabled(false);
    grid->addWidget(complete_, 5, 1, 1, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    progress_ = new QFrame(this);
    progress_->setObjectName(QStringLiteral("PANEL_Progress"));
    progress_->setFrameShape(QFrame::StyledPanel);
    auto* panel = new QGridLayout(progress_);
    auto* heading = new QLabel(UiText(tw::CreatedManuscript), progress_);
    heading->setObjectName(QStringLiteral("L_HeaderCreManus"));
    createdName_ = new QLabel(progress_);
    createdName_->setObjectName(QStringLiteral("L_CreatedFileName"));
    createdName_->setTextFormat(Qt::PlainText);
    createdName_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outputSize_ = new QLabel(progress_);
    outputSize_->setObjectName(QStringLiteral("L_OutFileDocSize"));
    bar_ = new QProgressBar(progress_);
    bar_->setObjectName(QStringLiteral("PB_Manuscripts"));
    // This range must match BarProgress, which divides permille by 10.
    bar_->setRange(0, 100);
    bar_->setAccessibleName(UiText(tw::CompletionProgress));
    panel->addWidget(heading, 0, 0);
    panel->addWidget(createdName_, 0, 1);
    panel->addWidget(outputSize_, 1, 1);
    panel->addWidget(bar_, 2, 0, 1, 2);
    report_ = new QTabWidget(progress_);
    report_->setObjectName(QStringLiteral("PCTRL_Report"));
    // Each call adds a tab and returns a grid on its page. The tabs are added in the order
    // citations, files, warnings, and CompleteDocClick selects them by number (0 and 2), so
    // reordering them would change which tab it shows.
    auto addPage = [this](const char* name, MsgId title) {
        auto* page = new QWidget(report_);
        page->setObjectName(QString::fromLatin1(name));
        report_->addTab(page, UiText(title));
        return new QGridLayout(page);
    };
    QGridLayout* citations = addPage("REP_Citations", tw::ReportCitations);
    total_ = AddResultRow(*citations, 0, tw::TotalCitations, "L_TotalNumbCitations");
    groups_ = AddResultRow(*citations, 1, tw::CitationGroups, "L_CitationGroups");
    unique_ = AddResultRow(*citations, 2, tw::UniqueCitations, "L_UniqueCitations");
    listMade_ = AddResultRow(*citations, 3, tw::ReferenceListCreated, "L_ManusRefListMade");
    citations->setColumnStretch(2, 1);
    QGridLayout* files = addPage("REP_Reffiles", tw::ReportFiles);
    // The layout was installed on the tab page, so its parentWidget is that page.
    filesHeading_ = new QLabel(files->parentWidget());
    filesHeading_->setObjectName(QStringLiteral("L_CitRetrFromFiles"));
    usedFiles_ = new QComboBox(files->parentWidget());
    usedFiles_->setObjectName(QStringLiteral("CB_ZozIzoUsedRefFiles"));
    usedFiles_->setAccessibleName(UiText(tw::ReportFiles));
    // The buddy lets the heading's mnemonic move focus to the file list.
    filesHeading_->setBuddy(usedFiles_);
    files->addWidget(filesHeading_, 0, 0);
    files->addWidget(usedFiles_, 1, 0);
    files->setRowStretch(2, 1);
    QGridLayout* warnings = addPage("REP_Warnings", tw::ReportWarnings);
    wrongFormat_ = AddResultRow(*warnings, 0, tw::WrongFormatRefs, "L_RefsWithWrongFormat");
    lackingEnds_ = AddResultRow(*warnings, 1, tw::LackingEnds, "L_WLackingEnds");
    aliasUsed_ = AddResultRow(*warnings, 2, tw::AliasUsed, "L_WAliasUsed");
    warnings->setColumnStretch(2, 1);
    panel->addWidget(report_, 3, 0, 1, 2);
    openDocument_ = new QPushButton(UiText(tw::OpenDocument), progress_);
    openDocument_->setObjectName(QStringLiteral("BTN_OpenDocument"));
    openDocument_->setEnabled(false);
    panel->addWidget(openDocument_, 4, 1, Qt::AlignRight);
    panel->setColumnStretch(1, 1);
    progress_->setVisible(false);
    layout->addWidget(progress_);
    layout->addStretch(1);

    // editingFinished checks the name again once the field is left. textEdited fires only on user
    // typing, not on setText, so SetDocumentName hides the stale report itself.
    connect(document_, &QLineEdit::editingFinished, this, &DocumentPage::DocumentNameExit);
    connect(document_, &QLineEdit::textEdited, this, [this] { progress_->setVisible(false); });
    // activated fires only on a user's choice, so filling the boxes in Load stores nothing.
    connect(documentFormat_, &QComboBox::activated, this, &DocumentPage::StoreChoices);
    connect(format_.box, &QComboBox::activated, this, &DocumentPage::StoreChoices);
    connect(complete_, &QPushButton::clicked, this, &DocumentPage::CompleteDocClick);
    // Opens the output of the last successful completion; the button stays disabled until one
    // exists.
    connect(openDocument_, &QPushButton::clicked, this,
            [this] { OpenExternally(this, QUrl::fromLocalFile(FromUtf8(outputName_))); });
}

QString DocumentPage::Title() const {
    return UiText(tw::DocumentTitle);
}

int DocumentPage::HelpContext() const {
    return help::kDocumentPage;
}

void DocumentPage::Load() {
    const SettingsStore store;
    // The list is rebuilt on every Load. If the library fails to load, only the two fixed names
    // remain.
    documentFormat_->clear();
    const JobOptions options = JobOptions::Read(store);
    TDocumentLibrary library;
    if (library.Load(options.documentDefinitions)) {
        for (int i = 0; i < library.Count(); ++i) {
            documentFormat_->addItem(FromCp1252(library.Definition(i).name));
        }
    }
    for (const std::string_view name : {kWordFormat, kLatexFormat}) {
        if (documentFormat_->findText(FromUtf8(name)) < 0) {
            documentFormat_->addItem(FromUtf8(name));
        }
    }
    // The stored index is clamped into the list, e.g. 7 with four entries gives 3 and -1 gives 0.
    // The two fixed names guarantee count-1 ≥ 1, which keeps the clamp bounds in order.
    documentFormat_->setCurrentIndex(
        std::clamp(store.ReadInt(Setting::LastDocumentFormat), 0, documentFormat_->count() - 1));
    format_.Fill(FormatLibraryDirectory(store.ReadText(Setting::ManuscriptFormatDirectory)),
                 store.ReadText(Setting::ManuscriptFormatFile));
    // Checks the name already in the field against the freshly loaded format files.
    DocumentNameExit();
}

// FileToolsDlg::ShowPage calls this on every page change. Filling only an empty field keeps a name
// the user typed or dropped.
void DocumentPage::LoadLastDocument() {
    if (FieldPath(*document_).empty()) {
        document_->setText(FromUtf8(SettingsStore().ReadText(Setting::LastDocumentName)));
        DocumentNameExit();
    }
}

void DocumentPage::SetDocumentName(const std::string& name) {
    document_->setText(FromUtf8(name));
    // An empty name leaves the format as it is. When the name's default format is not in the list,
    // findText gives -1 and max picks the first entry.
    if (!name.empty()) {
        documentFormat_->setCurrentIndex(
            std::max(0, documentFormat_->findText(FromUtf8(DefaultDocumentFormat(name)))));
    }
    // setText does not emit textEdited, so the stale report is hidden here.
    progress_->setVisible(false);
    DocumentNameExit();
}

void DocumentPage::DocumentNameExit() {
    ApplyListDirectory(*document_);
    const std::string name = FieldPath(*document_);
    // isFile is false for a directory, so a folder name counts as missing.
    const bool exists = !name.empty() && QFileInfo(FromUtf8(name)).isFile();
    complete_->setEnabled(exists && format_.HasFormats());
    if (exists) {
        size_->setText(UiText(msg::FileOpen::ByteCount,
                              std::to_string(FileSystem::Default().Stat(name).size)));
        (void)SettingsStore().WriteText(Setting::LastDocumentName, name);
    } else {
        // An empty field shows nothing, while any other missing name shows the "does not exist"
        // text.
        size_->setText(name.empty() ? QString() : UiText(msg::FileOpen::DoesNotExist));
    }
    size_->setEnabled(exists);
}

void DocumentPage::GetDocumentFileClick() {
    const QString chosen =
        AskOpenFileName(this, UiText(msg::FileOpen::DocumentFileName),
                        QFileInfo(document_->text()).absolutePath(), UiText(tw::DocumentFilter));
    if (!chosen.isEmpty()) {
        SetDocumentName(ToUtf8(chosen));
    }
}

void DocumentPage::GetFormatDirectoryClick() {
    const QString chosen =
        AskOpenFileName(this, UiText(msg::FileOpen::FormatFileName), FromUtf8(format_.directory),
                        UiText(tw::FormatFilesFilter));
    if (chosen.isEmpty()) {
        return;
    }
    const QFileInfo info(chosen);
    // completeBaseName drops only the last suffix, e.g. "style.v2.fmt" gives "style.v2".
    format_.Fill(ToUtf8(info.absolutePath()), ToUtf8(info.completeBaseName()));
    StoreChoices();
    // Complete depends on HasFormats, so it is checked again after the format files change.
    DocumentNameExit();
}

void DocumentPage::StoreChoices() {
    SettingsStore store;
    (void)store.WriteInt(Setting::LastDocumentFormat, documentFormat_->currentIndex());
    (void)store.WriteText(Setting::ManuscriptFormatDirectory, format_.directory);
    (void)store.WriteText(Setting::ManuscriptFormatFile,
                          format_.HasFormats() ? ToUtf8(format_.box->currentText()) : "");
    progress_->setVisible(false);
}

void DocumentPage::CompleteDocClick() {
    const std::string name = FieldPath(*document_);
    // An empty name turns off completion and hides the report.
    if (name.empty()) {
        complete_->setEnabled(false);
        openDocument_->setEnabled(false);
        progress_->setVisible(false);
        return;
    }
    // The current choices are saved before the run, so they persist even when the run fails.
    StoreChoices();
    const JobOptions options = JobOptions::Read(SettingsStore());
    const std::string manuscript = ManuscriptPath(name, options.documentDirectory);
    // If the derived output cannot be written, the method returns before anything is cleared, so
    // the earlier report stays as it was.
    if (!OutputWritable(this, OutputName(manuscript))) {
        return;
    }
    openDocument_->setEnabled(false);
    progress_->setVisible(true);
    // Every result field is cleared so that a failed run does not leave numbers from the last run
    // on show.
    for (QLabel* l : {total_, groups_, unique_, listMade_, createdName_, outputSize_, wrongFormat_,
                      lackingEnds_, aliasUsed_}) {
        l->clear();
    }
    usedFiles_->clear();
    filesHeading_->clear();
    report_->setCurrentIndex(0);
    bar_->setValue(0);
    bar_->setVisible(true);
    ManuscriptJob job;
    job.manuscript = name;
    job.formatFile = format_.FormatFile();
    job.documentFormat = ToUtf8(documentFormat_->currentText());
    BarProgress progress(*bar_);
    CompletionReport report;
    // Runs synchronously; the page only repaints its progress through BarProgress.
    const Outcome done = CompleteManuscript(job, options.Completion(), progress, report);
    // The bar is hidden after either outcome. On failure the panel stays visible but empty, and
    // Open stays disabled.
    bar_->setVisible(false);
    if (!done) {
        ShowFailure(this, done, help::kDocumentPage);
        return;
    }
    outputName_ = report.outputName;
    createdName_->setText(FromUtf8(report.outputName));
    outputSize_->setText(UiText(msg::FileOpen::ByteCount, std::to_string(report.outputSize)));
    total_->setText(Number(report.citations));
    groups_->setText(Number(report.groups));
    unique_->setText(Number(report.uniqueCitations));
    listMade_->setText(UiText(report.referenceListMade ? msg::YesNo::Yes : msg::YesNo::No));
    for (const UsedReferenceFile& f : report.files) {
        // Each entry reads as name, citations, then references, e.g. refs.x with 12 citations and
        // 40 references gives "refs.x; 12 (#40)".
        usedFiles_->addItem(QStringLiteral("%1; %2 (#%3)")
                                .arg(FromUtf8(f.name))
                                .arg(f.citations)
                                .arg(f.references));
    }
    filesHeading_->setText(
        UiText(msg::Manusproduction::CitationsRetrieved, std::to_string(report.files.size())));
    Warn(*wrongFormat_, Number(report.wrongFormat), report.wrongFormat > 0);
    Warn(*lackingEnds_, Number(report.lackingEnd), report.lackingEnd > 0);
    Warn(*aliasUsed_, UiText(report.aliasUsed ? msg::YesNo::Yes : msg::YesNo::No),
         report.aliasUsed);
    // When any warning is present, the warnings tab (index 2) is brought forward in place of the
    // citations tab.
    if (report.wrongFormat > 0 || report.lackingEnd > 0 || report.aliasUsed) {
        report_->setCurrentIndex(2);
    }
    openDocument_->setEnabled(true);
}

} // namespace cvx
