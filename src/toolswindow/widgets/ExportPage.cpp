/*
 * Lets the user pick a reference file, shows its counts, proposes an output name and exports the
 * references in the chosen layout as a background operation of the host. ReferenceFileChanged
 * refreshes counts_ and the tagged-only box. Both it and OutputChanged end in UpdateStart, which
 * decides whether Start is enabled and hides the previous result. ExportReferencesClick sets
 * exporting_, and only the operation's finished callback clears it, so Start stays off while an
 * export runs. The export's counts reach the page through a shared ExportReport.
 */
#include "toolswindow/widgets/ExportPage.h"

#include "joboptions/JobOptions.h"
#include "output/Exporter.h"
#include "refstore/Companions.h"
#include "refstore/ReferenceFile.h"
#include "refstore/ReferenceJobs.h"
#include "settings/DefaultDirectories.h"
#include "settings/FileDialogSetup.h"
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
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <memory>

namespace cvx {

namespace {

using tw = msg::ToolsWindow;

// The layouts in the order of the list and of ExportLayout, with the extension each proposes.
constexpr std::array<std::string_view, 4> kExtensions = {"txt", "ris", "bib", "json"};

} // namespace

ExportPage::ExportPage(ToolsHost& host, QWidget* parent) : ToolsPageBase(host, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    file_ = AddFileRow(*grid, 0, "EDIT_ExportRefFile", tw::ExportFileCaption, tw::ExportFileHint,
                       "GetExportRefFile", tw::BrowseHint, [this] {
                           const QString chosen =
                               AskReferenceFileName(this, UiText(msg::FileOpen::ReferenceFileName));
                           if (!chosen.isEmpty()) {
                               file_->setText(chosen);
                               ReferenceFileChanged(true);
                           }
                       });
    auto* countRow = new QHBoxLayout;
    count_ = NewLabel("L_ExportFileCount");
    tagged_ = NewLabel("L_ExportFileTagCount");
    deleted_ = NewLabel("L_ExportFileDeleted");
    for (QLabel* l : {count_, tagged_, deleted_}) {
        countRow->addWidget(l);
    }
    countRow->addStretch(1);
    grid->addLayout(countRow, 1, 1);
    taggedOnly_ = new QCheckBox(UiText(tw::ExportTaggedOnly), this);
    taggedOnly_->setObjectName(QStringLiteral("CHECK_ExportTaggedOnly"));
    // Enabled only once a file with tagged references is counted.
    taggedOnly_->setEnabled(false);
    grid->addWidget(taggedOnly_, 2, 1);
    output_ =
        AddFileRow(*grid, 3, "EDIT_ExportOutputFile", tw::ExportOutputCaption, tw::ExportOutputHint,
                   "GetExportOutputFile", tw::BrowseHint, [this] { GetExportOutputFileClick(); });
    layout_ = AddBoxRow(*grid, 4, "CB_ExportFormats", tw::ExportFormatCaption);
    start_ = new QPushButton(UiText(tw::StartExporting), this);
    start_->setObjectName(QStringLiteral("BTN_ExportReferences"));
    SetHint(*start_, tw::StartExportingHint);
    start_->setEnabled(false);
    grid->addWidget(start_, 5, 1, 1, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    result_ = new QFrame(this);
    result_->setObjectName(QStringLiteral("PANEL_ExportResult"));
    result_->setFrameShape(QFrame::StyledPanel);
    auto* counts = new QGridLayout(result_);
    counts->addWidget(new QLabel(UiText(tw::ExportReport), result_), 0, 0, 1, 2);
    total_ = AddResultRow(*counts, 1, tw::ExportedRefs, "LABEL_ExportCountTotal");
    journals_ = AddResultRow(*counts, 2, tw::ExportJournals, "LABEL_ExportCountJournal");
    monographs_ = AddResultRow(*counts, 3, tw::ExportMonographs, "LABEL_ExportCountMonos");
    chapters_ = AddResultRow(*counts, 4, tw::ExportChapters, "LABEL_ExportCountChapters");
    counts->setColumnStretch(2, 1);
    result_->setVisible(false);
    layout->addWidget(result_);
    layout->addStretch(1);

    // User typing passes false, which keeps a non-empty output name.
    connect(file_, &QLineEdit::textEdited, this, [this] { ReferenceFileChanged(false); });
    // textChanged also fires on setText, so the names proposed in code pass through OutputChanged
    // as well.
    connect(output_, &QLineEdit::textChanged, this, &ExportPage::OutputChanged);
    connect(taggedOnly_, &QCheckBox::toggled, this, [this] { result_->setVisible(false); });
    // The layout index is stored as soon as the user picks it.
    connect(layout_, &QComboBox::activated, this, [this](int index) {
        (void)SettingsStore().WriteInt(Setting::ExportFormat, index);
        result_->setVisible(false);
    });
    connect(start_, &QPushButton::clicked, this, &ExportPage::ExportReferencesClick);
}

QString ExportPage::Title() const {
    return UiText(tw::ExportTitle);
}

int ExportPage::HelpContext() const {
    return help::kExportPage;
}

void ExportPage::Load() {
    // One entry is added per extension in kExtensions, starting at LayoutMedline, and the stored
    // index is selected.
    FillCatalogueBox(*layout_, tw::LayoutMedline, static_cast<int>(kExtensions.size()),
                     SettingsStore().ReadInt(Setting::ExportFormat));
    ShowCounts(counts_, count_, deleted_, tagged_);
}

void ExportPage::SetReferenceFile(const std::string& name) {
    file_->setText(FromUtf8(name));
    // Passing false keeps an output name the user already has.
    ReferenceFileChanged(false);
}

void ExportPage::ReferenceFileChanged(bool replaceOutput) {
    const std::string name = FieldPath(*file_);
    counts_ = CountReferences(name);
    ShowCounts(counts_, count_, deleted_, tagged_);
    // Tagged-only is checked by default whenever the file has tagged references, so an earlier
    // unchecking is lost on every change of file.
    taggedOnly_->setEnabled(counts_.tagged > 0);
    taggedOnly_->setChecked(counts_.tagged > 0);
    // An output is proposed only for an existing file, and only when replacing or when the output
    // is empty. The extension is the trimmed stored one, e.g. " ris " becomes "ris", and a blank
    // value falls back to "txt".
    if (counts_.exists && (replaceOutput || FieldPath(*output_).empty())) {
        const std::string ext = TrimBlanks(SettingsStore().ReadText(Setting::ExportExtension));
        output_->setText(FromUtf8(ChangeExt(name, ext.empty() ? std::string("txt") : ext)));
    }
    UpdateStart();
}

void ExportPage::UpdateStart() {
    // Start needs no running export, an existing reference file and a writable output.
    start_->setEnabled(!exporting_ && counts_.exists &&
                       FileWritable(FileSystem::Default(), FieldPath(*output_)));
    // Every change of input reaches this point, so an older result is never shown beside new
    // inputs.
    result_->setVisible(false);
}

void ExportPage::OutputChanged() {
    ApplyListDirectory(*output_);
    const std::string name = FieldPath(*output_);
    // Only a writable name updates the stored extension that the next proposal uses.
    if (FileWritable(FileSystem::Default(), name)) {
        (void)SettingsStore().WriteText(Setting::ExportExtension, WholeExtOf(name));
    }
    UpdateStart();
}

void ExportPage::GetExportOutputFileClick() {
    SettingsStore store;
    const FileDialogSetup setup = PrepareFileDialog(
        store, FileKind::Text, DefaultDirectoryKind::Lists, {FileKind::Text, FileKind::Any}, true);
    // currentIndex is -1 when the box is empty, so it is clamped, e.g. -1 gives 0 and so "txt".
    const int index =
        std::clamp(layout_->currentIndex(), 0, static_cast<int>(kExtensions.size()) - 1);
    const QString ext = QString::fromLatin1(kExtensions[static_cast<std::size_t>(index)].data());
    const QString filter =
        QStringLiteral("%1 (*.%2);;").arg(layout_->currentText(), ext) + DialogFilter(setup);
    const QString chosen = AskSaveFileName(this, UiText(msg::Export::ExportingReferences),
                                           FromUtf8(setup.initialDirectory), filter);
    if (chosen.isEmpty()) {
        return;
    }
    // setText emits textChanged, so OutputChanged checks and stores the new name.
    output_->setText(chosen);
}

void ExportPage::ExportReferencesClick() {
    const std::string name = FieldPath(*file_);
    const std::string output = FieldPath(*output_);
    if (!OutputWritable(this, output)) {
        return;
    }
    (void)SettingsStore().WriteInt(Setting::ExportFormat, layout_->currentIndex());
    // These objects are shared pointers because the work and finished lambdas hold copies of them
    // and run after this method returns.
    auto options = std::make_shared<JobOptions>(JobOptions::Read(SettingsStore()));
    auto file = std::make_shared<TReferenceFile>();
    if (Outcome opened = OpenReferenceFile(*file, name, nullptr); !opened) {
        ShowFailure(this, opened, help::kFileNotRead);
        return;
    }
    ExportRequest request{file->Reader(), output, options->exportLayout, std::nullopt};
    // Left as nullopt, the request covers all references; the tagged set is used only when the box
    // is both enabled and checked.
    if (taggedOnly_->isEnabled() && taggedOnly_->isChecked()) {
        request.tagged = file->TaggedSet();
    }
    auto report = std::make_shared<ExportReport>();
    StatusLine::Operation operation;
    operation.kind = msg::Threads::ExportingReferences;
    operation.text = UiText(msg::Export::ExportingReferences);
    operation.work = [request, options, report, file](Progress& progress) {
        *report = ExportReferences(FileSystem::Default(), request, options->Export(), progress);
        return report->outcome;
    };
    operation.finished = [this, report](const Outcome& outcome) {
        // exporting_ is cleared before UpdateStart so that Start can be enabled again. UpdateStart
        // also hides the old result, which only a success shows again.
        exporting_ = false;
        UpdateStart();
        StatusLine& status = host_.Main().Status();
        if (outcome.aborted()) {
            status.ShowText(UiText(msg::Export::ExportAborted));
            return;
        }
        if (!outcome) {
            ShowFailure(this, outcome, help::kExportPage);
            return;
        }
        status.ShowText(UiText(msg::Export::ExportCompleted));
        journals_->setText(Number(report->journals));
        monographs_->setText(Number(report->monographs));
        chapters_->setText(Number(report->chapters));
        // The total is the sum of the three kinds, e.g. 10 + 5 + 2 gives 17.
        total_->setText(Number(report->journals + report->monographs + report->chapters));
        result_->setVisible(true);
    };
    // Set before RunOperation and reset if the host refuses the operation, so Start is not left
    // blocked.
    exporting_ = true;
    if (!host_.RunOperation(std::move(operation))) {
        exporting_ = false;
        return;
    }
    // Hides the old result and disables Start without calling UpdateStart while the export runs.
    result_->setVisible(false);
    start_->setEnabled(false);
}

} // namespace cvx
