/*
 * Builds the compare page: two file fields with reference counts, a Start button and a result
 * panel that stays hidden until a comparison succeeds. Editing either field recounts both files,
 * remembers the filter path when the file exists and discards the last result. Start checks both
 * files and hands CompareFiles to the host as an operation. Its finished callback enables the
 * fields again and shows the report. SaveResult writes the common or unique set from report_ to a
 * new, replaced or appended file, but never over either input file.
 */
#include "toolswindow/widgets/ComparePage.h"

#include "joboptions/JobOptions.h"
#include "refstore/Companions.h"
#include "settings/SettingsStore.h"
#include "settings/widgets/FileDialogFilter.h"
#include "shell/widgets/MainForm.h"
#include "storage/FileSystem.h"
#include "text/FileNames.h"
#include "text/HelpTopics.h"
#include "text/widgets/DialogSeams.h"
#include "text/widgets/HelpViewer.h"
#include "text/widgets/QtText.h"
#include "toolswindow/widgets/ToolsHost.h"
#include "toolswindow/widgets/VoxMsgDlg.h"

#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cvx {

namespace {

using tw = msg::ToolsWindow;

} // namespace

ComparePage::ComparePage(ToolsHost& host, QWidget* parent) : ToolsPageBase(host, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Grid rows: 0 filter field, 1 its count, 2 New field, 3 its count, 4 Start spanning columns 1
    // and 2. The browse lambdas dereference the field pointer when clicked, after it has been
    // assigned.
    filter_ = AddFileRow(*grid, 0, "EDIT_FilterFile", tw::FilterFileCaption, tw::FilterFileHint,
                         "GetFilterFile", tw::BrowseHint,
                         [this] { Browse(*filter_, msg::VoxComp::FilterFileName); });
    filterCount_ = NewLabel("L_FilterRefCount");
    grid->addWidget(filterCount_, 1, 1);
    newFile_ =
        AddFileRow(*grid, 2, "EDIT_NewFile", tw::NewFileCaption, tw::NewFileHint, "GetNewFile",
                   tw::BrowseHint, [this] { Browse(*newFile_, msg::VoxComp::NewFileName); });
    newCount_ = NewLabel("L_NewRefCount");
    grid->addWidget(newCount_, 3, 1);
    start_ = new QPushButton(UiText(tw::StartComparing), this);
    start_->setObjectName(QStringLiteral("BTN_StartCompare"));
    start_->setEnabled(false);
    grid->addWidget(start_, 4, 1, 1, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    result_ = new QFrame(this);
    result_->setObjectName(QStringLiteral("PANEL_CompareResult"));
    result_->setFrameShape(QFrame::StyledPanel);
    auto* counts = new QGridLayout(result_);
    common_ = AddResultRow(*counts, 0, tw::CommonRefs, "L_CommonRefs");
    unique_ = AddResultRow(*counts, 1, tw::UniqueRefs, "L_UniqueRefs");
    saveCommon_ = new QPushButton(UiText(tw::SaveCommon), result_);
    saveCommon_->setObjectName(QStringLiteral("BTN_SaveCommonFiles"));
    saveUnique_ = new QPushButton(UiText(tw::SaveUnique), result_);
    saveUnique_->setObjectName(QStringLiteral("BTN_SaveUniqueFiles"));
    counts->addWidget(saveCommon_, 0, 2, Qt::AlignRight);
    counts->addWidget(saveUnique_, 1, 2, Qt::AlignRight);
    counts->setColumnStretch(2, 1);
    SetHelpContext(*result_, help::kCompareResult);
    result_->setVisible(false);
    layout->addWidget(result_);
    layout->addStretch(1);

    // textChanged also fires on setText, so Load and SetNewFile both lead to FilesChanged.
    connect(filter_, &QLineEdit::textChanged, this, &ComparePage::FilesChanged);
    connect(newFile_, &QLineEdit::textChanged, this, &ComparePage::FilesChanged);
    connect(start_, &QPushButton::clicked, this, &ComparePage::StartCompareClick);
    connect(saveCommon_, &QPushButton::clicked, this,
            [this] { SaveResult(CompareSelection::Common); });
    connect(saveUnique_, &QPushButton::clicked, this,
            [this] { SaveResult(CompareSelection::Unique); });
}

QString ComparePage::Title() const {
    return UiText(tw::CompareTitle);
}

int ComparePage::HelpContext() const {
    return help::kComparePage;
}

void ComparePage::Load() {
    filter_->setText(FromUtf8(SettingsStore().ReadText(Setting::LastFilter)));
}

void ComparePage::SetNewFile(const std::string& name) {
    newFile_->setText(FromUtf8(name));
}

void ComparePage::FilesChanged() {
    // Both files are recounted on every change of either field. A path that does not exist gives a
    // count with exists false.
    const FileCounts filter = CountReferences(FieldPath(*filter_));
    const FileCounts fresh = CountReferences(FieldPath(*newFile_));
    ShowCounts(filter, filterCount_, nullptr, nullptr);
    ShowCounts(fresh, newCount_, nullptr, nullptr);
    if (filter.exists) {
        (void)SettingsStore().WriteText(Setting::LastFilter, FieldPath(*filter_));
    }
    // Start needs both files to exist and no comparison running.
    start_->setEnabled(!comparing_ && filter.exists && fresh.exists);
    result_->setVisible(false);
    // Dropping the report and hiding the panel stops a result from being saved once the paths no
    // longer match it.
    report_.reset();
}

void ComparePage::Browse(QLineEdit& edit, MsgId title) {
    const QString chosen = AskReferenceFileName(this, UiText(title));
    // An empty name means the dialog was cancelled; the field stays as it was.
    if (chosen.isEmpty()) {
        return;
    }
    // A name of a file that does not exist gives a warning and leaves the field unchanged.
    if (!QFileInfo::exists(chosen)) {
        ShowMessage(this, MessageKind::Warning,
                    UiText(msg::FileOpen::FailedToRead, DisplayPath(ToUtf8(chosen))),
                    help::kFileNotRead);
        return;
    }
    edit.setText(chosen);
}

void ComparePage::StartCompareClick() {
    const std::string filter = FieldPath(*filter_);
    const std::string fresh = FieldPath(*newFile_);
    FileSystem& fs = FileSystem::Default();
    // Three checks in order, each with a warning: the filter file is empty, the New file is
    // missing, the New file is empty.
    if (FileIsEmpty(fs, filter)) {
        ShowMessage(this, MessageKind::Warning,
                    UiText(msg::VoxComp::FilterFileEmpty, DisplayPath(filter)), 0);
        return;
    }
    if (!fs.Stat(fresh).exists) {
        ShowMessage(this, MessageKind::Warning,
                    UiText(msg::FileOpen::FailedToRead, DisplayPath(fresh)), 0);
        return;
    }
    if (FileIsEmpty(fs, fresh)) {
        ShowMessage(this, MessageKind::Warning,
                    UiText(msg::VoxComp::NewFileEmpty, DisplayPath(fresh)), 0);
        return;
    }
    // The options are read once, at the start. The work lambda captures only path copies and
    // shared pointers, no widget, and fills the report that the finished lambda later reads.
    auto options = std::make_shared<JobOptions>(JobOptions::Read(SettingsStore()));
    auto report = std::make_shared<CompareReport>();
    StatusLine::Operation operation;
    operation.kind = msg::Threads::Comparison;
    operation.text = UiText(msg::VoxComp::ComparingFiles);
    operation.work = [filter, fresh, options, report](Progress& progress) {
        *report = CompareFiles(FileSystem::Default(), filter, fresh, options->Compare(), progress);
        return report->outcome;
    };
    operation.finished = [this, report, filter, fresh](const Outcome& outcome) {
        // The fields and Start are enabled again whatever the outcome. An abort only shows a
        // status text and a failure shows the error; neither keeps a report, so the result panel
        // stays hidden.
        comparing_ = false;
        filter_->setEnabled(true);
        newFile_->setEnabled(true);
        start_->setEnabled(true);
        StatusLine& status = host_.Main().Status();
        if (outcome.aborted()) {
            status.ShowText(UiText(msg::VoxComp::ComparisonAborted));
            return;
        }
        if (!outcome) {
            ShowFailure(this, outcome, help::kComparePage);
            return;
        }
        status.ShowText(UiText(msg::VoxComp::ComparisonCompleted));
        report_ = report;
        common_->setText(Number(report->commonCount));
        unique_->setText(Number(report->uniqueCount));
        // A set with no references cannot be saved, so its button stays disabled.
        saveCommon_->setEnabled(report->commonCount > 0);
        saveUnique_->setEnabled(report->uniqueCount > 0);
        result_->setVisible(true);
    };
    // comparing_ is set before the host is asked. When the host refuses the operation, the flag is
    // reset and no control is disabled.
    comparing_ = true;
    if (!host_.RunOperation(std::move(operation))) {
        comparing_ = false;
        return;
    }
    filter_->setEnabled(false);
    newFile_->setEnabled(false);
    start_->setEnabled(false);
    result_->setVisible(false);
}

void ComparePage::SaveResult(CompareSelection which) {
    // Without a finished comparison there is nothing to write.
    if (!report_) {
        return;
    }
    const bool common = which == CompareSelection::Common;
    const QString title = UiText(common ? msg::VoxComp::FileForCommonReferences
                                        : msg::VoxComp::FileForUniqueReferences);
    const QString chosen = AskNewReferenceFileName(this, title);
    if (chosen.isEmpty()) {
        return;
    }
    const std::string output = ToUtf8(chosen);
    FileSystem& fs = FileSystem::Default();
    const std::string fresh = FieldPath(*newFile_);
    const std::string filter = FieldPath(*filter_);
    // Writing to either input file is refused.
    if (fs.SameFile(output, fresh) || fs.SameFile(output, filter)) {
        ShowMessage(this, MessageKind::Error, UiText(msg::VoxComp::CannotWriteNewFile),
                    help::kCompareOutput);
        return;
    }
    DestinationMode mode = DestinationMode::New;
    // An existing target must be writable; the user then picks Append, Replace or Cancel. Any
    // answer other than Cancel or Append means Replace.
    if (fs.Stat(output).exists) {
        if (!FileWritable(fs, output)) {
            ShowMessage(this, MessageKind::Error,
                        UiText(msg::FileOpen::DestinationWriteProtected, DisplayPath(output)),
                        help::kReadOnlyFile);
            return;
        }
        const VoxMsgDlg::Answer answer =
            VoxMsgDlg::Ask(this, title, UiText(msg::VoxComp::AlreadyExists, DisplayPath(output)),
                           help::kCompareResult);
        if (answer == VoxMsgDlg::Answer::Cancel) {
            return;
        }
        mode = answer == VoxMsgDlg::Answer::Append ? DestinationMode::Append
                                                   : DestinationMode::Replace;
    }
    const bool append = mode == DestinationMode::Append;
    // WindowWriting and WindowWritten bracket the write, and WindowWritten is called even when the
    // write fails.
    host_.WindowWriting(output);
    int written = 0;
    StatusLine& status = host_.Main().Status();
    const Outcome done =
        WriteCompareResult(fs, *report_, which, output, mode, status.GeneralProgress(), written);
    host_.WindowWritten(output);
    if (!done) {
        ShowFailure(this, done, help::kCompareResult);
        return;
    }
    status.ShowText(UiText(append ? msg::VoxComp::RefsAppended : msg::VoxComp::FileCreatedWithRefs,
                           std::to_string(written), DisplayPath(output)));
}

} // namespace cvx
