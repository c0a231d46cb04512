#include "toolswindow/widgets/FileToolsDlg.h"

#include "shell/widgets/MainForm.h"
#include "text/HelpTopics.h"
#include "text/widgets/DialogSeams.h"
#include "text/widgets/HelpViewer.h"
#include "text/widgets/QtText.h"
#include "toolswindow/widgets/ComparePage.h"
#include "toolswindow/widgets/DocumentPage.h"
#include "toolswindow/widgets/ExportPage.h"
#include "toolswindow/widgets/ImportPage.h"
#include "toolswindow/widgets/ListPage.h"
#include "toolswindow/widgets/SortPage.h"
#include "vorodud/FileRecognition.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>

namespace cvx {

FileToolsDlg::FileToolsDlg(MainForm& main, QWidget* parent)
    : PagedDialog(QDialogButtonBox::Close, parent), main_(main) {
    setObjectName(QStringLiteral("TFileToolsDlg"));
    setWindowTitle(UiText(msg::ToolsWindow::Caption));
    // In the order of the page control.
    compare_ = new ComparePage(*this, this);
    document_ = new DocumentPage(*this, this);
    list_ = new ListPage(*this, this);
    import_ = new ImportPage(*this, this);
    sort_ = new SortPage(*this, this);
    export_ = new ExportPage(*this, this);
    AddPage(compare_, "Tool_Compare");
    AddPage(document_, "Tool_Document");
    AddPage(list_, "Tool_List");
    AddPage(import_, "Tool_Import");
    AddPage(sort_, "Tool_Sort");
    AddPage(export_, "Tool_Export");
    if (auto* tabs = findChild<QTabWidget*>(QStringLiteral("PageControl"))) {
        tabs->setObjectName(QStringLiteral("ToolsTabPage"));
        // Every page's tab stays in sight: the window is as wide as its six captions need, in
        // any language and at any scale.
        tabs->setUsesScrollButtons(false);
    }
    if (auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("DialogButtons"))) {
        buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("BTN_Help"));
        buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("BTN_CloseDlg"));
    }
    connect(import_, &ImportPage::HelpContextChanged, this, [this](int context) {
        if (CurrentPage() == IndexOf(ToolsPage::Import)) {
            SetHelpContext(*this, context);
        }
    });
    LoadPages();
}

int FileToolsDlg::IndexOf(ToolsPage page) const {
    switch (page) {
    case ToolsPage::Compare:
        return 0;
    case ToolsPage::Document:
        return 1;
    case ToolsPage::List:
        return 2;
    case ToolsPage::Import:
        return 3;
    case ToolsPage::Sort:
        return 4;
    case ToolsPage::Export:
        return 5;
    }
    return 0;
}

void FileToolsDlg::ShowPage(ToolsPage page, const std::string& activeFile) {
    switch (page) {
    case ToolsPage::Sort:
        sort_->SetUnsortedFile(activeFile);
        break;
    case ToolsPage::Compare:
        compare_->SetNewFile(activeFile);
        break;
    case ToolsPage::Export:
        export_->SetReferenceFile(activeFile);
        break;
    case ToolsPage::List:
        list_->SetReferenceFile(activeFile);
        break;
    case ToolsPage::Import:
    case ToolsPage::Document:
        break;
    }
    PagedDialog::ShowPage(IndexOf(page));
    document_->LoadLastDocument();
}

void FileToolsDlg::SetDocumentName(const std::string& name) {
    document_->SetDocumentName(name);
}

void FileToolsDlg::QueueDownload(const std::string& download) {
    import_->QueueDownload(download);
}

bool FileToolsDlg::RunOperation(StatusLine::Operation operation) {
    auto finished = std::move(operation.finished);
    const auto id = nextOperation_++;
    operation.finished = [this, finished, id](const Outcome& outcome) {
        running_.erase(id);
        if (finished) {
            finished(outcome);
        }
        main_.RefreshCommandState();
    };
    operation.owner = this;
    running_.emplace(id, operation.kind);
    if (!main_.Status().Run(std::move(operation))) {
        running_.erase(id);
        return false;
    }
    return true;
}

// Each operation of the window that runs is stopped only when the user says so, in the words of
// the lanes' abort buttons; it then ends as an abort does (whole references kept, a replacement
// not made) before the window goes.
bool FileToolsDlg::MayClose() {
    for (const auto& [id, kind] : running_) {
        if (ShowMessage(this, MessageKind::Question,
                        UiText(msg::Threads::AbortThreadQuestion, Message(kind)),
                        help::kAbortOperation, QMessageBox::Yes | QMessageBox::No,
                        QMessageBox::No) != QMessageBox::Yes) {
            return false;
        }
    }
    main_.Status().AbortAndFinish(this);
    return running_.empty();
}

// The window closes as a widget does (the dialog's own close would reject it, which only asks
// its frame to close again); its pages keep their settings.
void FileToolsDlg::closeEvent(QCloseEvent* event) {
    if (!MayClose()) {
        event->ignore();
        return;
    }
    (void)SavePages();
    event->accept();
}

// Close and Escape close the child window it stands in.
void FileToolsDlg::reject() {
    if (QWidget* sub = parentWidget()) {
        sub->close();
    } else if (MayClose()) {
        (void)SavePages();
        PagedDialog::reject();
    }
}

ToolsWindowLink* FileToolsProvider::MakeToolsWindow(MainForm& main) {
    return new FileToolsDlg(main);
}

OpenedFileNature FileToolsProvider::Recognise(const std::string& file) {
    const vorodud::RecognisedFile r = vorodud::RecogniseFile(file);
    OpenedFileNature nature;
    nature.message = r.message;
    switch (r.nature) {
    case vorodud::FileNature::ReferenceFile:
    case vorodud::FileNature::Unreadable:
        nature.kind = OpenedFileNature::Kind::ReferenceFile;
        break;
    case vorodud::FileNature::Download:
        nature.kind = OpenedFileNature::Kind::Download;
        break;
    case vorodud::FileNature::Manuscript:
        nature.kind = OpenedFileNature::Kind::Manuscript;
        break;
    case vorodud::FileNature::Empty:
    case vorodud::FileNature::Binary:
    case vorodud::FileNature::Unknown:
        nature.kind = OpenedFileNature::Kind::Other;
        break;
    }
    return nature;
}

} // namespace cvx
