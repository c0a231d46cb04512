#pragma once
// The tools window as the main window knows it. The window itself stands above the shell in the
// layers (toolswindow/widgets); the program hands the main window a provider that makes it and
// that tells what a file is which the user opens, drops or names on the command line.

#include <string>

class QWidget;

namespace cvx {

class MainForm;

// The pages a command asks for, by the numbers of the main window's requests.
enum class ToolsPage : int {
    Sort = 1,
    Compare = 2,
    Import = 3,
    Export = 5,
    List = 6,
    Document = 7
};

class ToolsWindowLink {
public:
    virtual ~ToolsWindowLink() = default;

    // The window the main window shows among its children.
    virtual QWidget* Window() = 0;
    // Selects `page`; the sort, compare, export and list pages take `activeFile` (the active
    // reference window's file, empty without one).
    virtual void ShowPage(ToolsPage page, const std::string& activeFile) = 0;
    // The manuscript of the document page (a command string names it).
    virtual void SetDocumentName(const std::string& name) = 0;
    // A download for the import page: filled in when the page is free, else queued behind it.
    virtual void QueueDownload(const std::string& download) = 0;
};

// What a file is that is to be opened, as the provider tells it.
struct OpenedFileNature {
    enum class Kind { ReferenceFile, Download, Manuscript, Other };
    Kind kind = Kind::ReferenceFile;
    std::string message; // code page 1252: what it seems to be (all but reference files)
};

class ToolsProvider {
public:
    virtual ~ToolsProvider() = default;

    virtual ToolsWindowLink* MakeToolsWindow(MainForm& main) = 0;
    virtual OpenedFileNature Recognise(const std::string& file) = 0;
};

} // namespace cvx
