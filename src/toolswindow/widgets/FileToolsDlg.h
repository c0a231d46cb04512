#pragma once
// TFileToolsDlg, the tools window: one child of the main window from which imports, exports,
// lists, document completion, sorting and comparison start, each on its page. The operations run
// in the lanes of the main window; the window stays open while one of its own runs.

#include "shell/widgets/ToolsWindowLink.h"
#include "text/widgets/DialogPage.h"
#include "toolswindow/widgets/ToolsHost.h"

#include <map>

namespace cvx {

class ComparePage;
class DocumentPage;
class ExportPage;
class ImportPage;
class ListPage;
class SortPage;

class FileToolsDlg : public PagedDialog, public ToolsWindowLink, public ToolsHost {
    Q_OBJECT
public:
    explicit FileToolsDlg(MainForm& main, QWidget* parent = nullptr);

    // ToolsWindowLink
    QWidget* Window() override { return this; }
    void ShowPage(ToolsPage page, const std::string& activeFile) override;
    void SetDocumentName(const std::string& name) override;
    void QueueDownload(const std::string& download) override;

    // ToolsHost
    MainForm& Main() override { return main_; }
    bool RunOperation(StatusLine::Operation operation) override;
    int OperationsRunning() const override { return static_cast<int>(running_.size()); }

    ImportPage& Import() { return *import_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // The page's index in the page control, by the order of the pages.
    int IndexOf(ToolsPage page) const;
    bool MayClose();

    MainForm& main_;
    // The operations of the window that run, by the order they started, with their kinds.
    std::map<int, MsgId> running_;
    int nextOperation_ = 0;
    ComparePage* compare_ = nullptr;
    DocumentPage* document_ = nullptr;
    ListPage* list_ = nullptr;
    ImportPage* import_ = nullptr;
    SortPage* sort_ = nullptr;
    ExportPage* export_ = nullptr;
};

// The provider the program hands the main window: it makes the tools window and tells what a
// file is through the import's detection.
class FileToolsProvider : public ToolsProvider {
public:
    ToolsWindowLink* MakeToolsWindow(MainForm& main) override;
    OpenedFileNature Recognise(const std::string& file) override;
};

} // namespace cvx
