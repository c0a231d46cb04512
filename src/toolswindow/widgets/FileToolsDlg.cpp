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
    operation.finished = [this, finished](const Outcome& outcome) {
        --running_;
        if (finished) {
            finished(outcome);
        }
        main_.RefreshCommandState();
    };
    ++running_;
    if (!main_.Status().Run(std::move(operation))) {
        --running_;
        return false;
    }
    return true;
}

bool FileToolsDlg::MayClose() {
    if (running_ == 0) {
        return true;
    }
    ShowMessage(this, MessageKind::Warning, UiText(msg::FileOpen::ToolsThreadRunning),
                help::kToolsWindow);
    return false;
}

void FileToolsDlg::closeEvent(QCloseEvent* event) {
    if (!MayClose()) {
        event->ignore();
        return;
    }
    PagedDialog::closeEvent(event);
}

// Close and Escape close the child window it stands in.
void FileToolsDlg::reject() {
    if (!MayClose()) {
        return;
    }
    (void)SavePages();
    if (QWidget* sub = parentWidget()) {
        sub->close();
    } else {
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
