#pragma once
// TMainForm, the frame of the desktop program: a multiple-document window whose children are the
// reference windows, with the menus and tool bars of its commands (the command table of
// CommandTable.h), the status line with its lanes, the recent-files list, what the whole program
// shares (ProgramState) and what is kept from one run to the next. It holds no reference data:
// every command on a file goes through the active reference window and its document.

#include "settings/HistoryLists.h"
#include "shell/IndexQueue.h"
#include "shell/ProgramState.h"
#include "shell/RecentFiles.h"
#include "shell/widgets/CommandTable.h"
#include "shell/widgets/RefWinServices.h"
#include "shell/widgets/ToolsWindowLink.h"
#include "text/Catalogue.h"
#include "text/Outcome.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QToolButton;

namespace cvx {

struct CheckReport;
class FileSystem;
class ReferenceReader;
class RefWinForm;
class StartPanel;
class StatusLine;
class TagDlg;

class MainForm : public QMainWindow, public RefWinServices {
    Q_OBJECT
public:
    explicit MainForm(QWidget* parent = nullptr);
    ~MainForm() override;

    // The first show: reopens the files of the last run, then runs the start's own command line.
    void Start(const std::vector<std::string>& commands);

    // Shows the file a command string names ("refs.ref <#12#>") or runs its request ("... <#-1#>");
    // true when a window shows the file.
    bool OpenFileCommand(const std::string& command);
    // Opens as OpenFileCommand does and enters the file in the recent files when it shows, so
    // that a name that could not be opened never becomes a recent file.
    void OpenAndRemember(const std::string& command);
    // A message from another start of the program (its hand-over code and UTF-8 text).
    void HandOverReceived(int code, const QString& text);
    // Puts a file name at the top of the recent-files list of the File menu.
    void InsertFileNameInMenu(const std::string& command);
    // The enabled and checked state of every command: one pass over the command table.
    void RefreshCommandState();

    // An index is being built, or files wait for theirs.
    bool IndexingBusy() const;
    // The file system of the index builds (tests give one of their own).
    void SetJobFileSystem(FileSystem& fs) { jobFs_ = &fs; }

    RefWinForm* ActiveRefWin() const;
    std::vector<RefWinForm*> RefWins() const;
    const RecentFiles& Recent() const { return recent_; }
    // The action of a command, which every menu, tool bar and popup menu shows.
    QAction* Action(Command command) const;
    // The rows of the command table, in the order of Command.
    static std::span<const CommandRow> Commands();
    // The tools window's page a command string asked for (none before the tools window exists).
    int RequestedToolsPage() const { return requestedToolsPage_; }
    const std::string& RequestedDocument() const { return requestedDocument_; }
    // The maker of the tools window; without one the tools window's requests are refused.
    void SetToolsProvider(ToolsProvider* provider) { tools_ = provider; }
    // The tools window, made and shown on `page` when it does not exist; null without a
    // provider. `activeFile` as ToolsWindowLink::ShowPage takes it.
    ToolsWindowLink* ShowTools(ToolsPage page);
    // The tools window when it is open, else null.
    ToolsWindowLink* OpenToolsWindow() const;

    // RefWinServices
    StatusLine& Status() override { return *status_; }
    ProgramState& Program() override { return program_; }
    TagDlg& SearchDialog() override { return *tagDlg_; }
    RefWinForm* WindowOfFile(const std::string& name) override;
    std::vector<QAction*> PopupCommands() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Files dropped from a file manager open as a command line names them.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Remembers the size of the reference windows when the user has left them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The tools window exists and is not closed.
    bool ToolsWindowAlive() const;
    void BuildActions();
    void BuildMenus();
    QMenu* AddMenu(QMenu* into, const char* name, MsgId title, int help,
                   std::initializer_list<Command> items);
    void BuildToolBars();
    void AddDisplayOrderBox(QToolBar* bar);
    void Retranslate();
    void FillDisplayOrderBox();
    void RebuildRecentMenu();
    void FillWindowList();
    void ShowTitle();
    void ShowSettingsFailure(const std::string& message);

    CommandState GatherState() const;
    // Runs a command's row when its condition holds.
    void Run(Command command);

    RefWinForm* OpenNewWindow(const std::string& file, int position);
    void ShowAt(RefWinForm& window, int position);
    void Activate(RefWinForm& window);
    void PlaceInside(QMdiSubWindow& sub);
    void RestoreWindowPosition();
    void SaveWindowPosition();
    void SaveReferenceWindowSize();
    void ShowToolsPage(int page, const std::string& document);
    // A file that is no reference file goes to the page that takes it, or is said what it seems
    // to be; false when it is a reference file, which opens in a window.
    bool RedirectNonReference(const std::string& file);

    // The index queue: the next file that exists and holds references is built in the dual
    // lane; its window is disabled meanwhile and maps its file anew afterwards.
    void CheckIfMoreToIndex();
    bool StartIndexing(const std::string& name);
    void IndexingEnded(const std::string& name, const Outcome& outcome);
    // The structure check of the window's file in a lane; the faulty references become its tags.
    void StartStructureCheck(RefWinForm& window);
    void StructureCheckEnded(RefWinForm* window, const std::string& file,
                             const std::shared_ptr<const ReferenceReader>& checked,
                             const CheckReport& report);

    // What the commands run that is more than a call of the active window.
    void OpenWithDialog();
    void CreateIndexFile();
    void ShowFileInformation();
    void TagByNumbers(RefWinForm& window);
    void JumpToReference(RefWinForm& window);
    void SetDisplayOrderCommand();
    void DisplayOrderChange(int index);
    void LoadFormat();
    void MinimizeAll();
    void BrowseWindows();
    void ShowAbout();

    ProgramState program_;
    QMdiArea* area_ = nullptr;
    StartPanel* startPanel_ = nullptr;
    StatusLine* status_ = nullptr;
    TagDlg* tagDlg_ = nullptr; // the search dialog, for the program's life
    std::array<QAction*, kCommandCount> actions_{};
    std::vector<std::pair<QMenu*, MsgId>> menus_;       // for retranslating
    std::vector<std::pair<QWidget*, MsgId>> toolHints_; // the tool buttons' hints
    QMenu* fileMenu_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QAction* recentSeparator_ = nullptr;
    std::vector<QAction*> recentActions_;
    std::vector<QAction*> windowListActions_;
    QToolBar* mainToolBar_ = nullptr;
    QToolBar* refToolBar_ = nullptr;
    QToolButton* viewSelect_ = nullptr;
    QComboBox* displayOrder_ = nullptr; // CB_DisplayOrder
    QLabel* displayOrderLabel_ = nullptr;

    IndexQueue indexQueue_;
    std::string indexingFile_;      // the file whose index is being built; empty when none
    bool indexingDisabled_ = false; // its window was disabled for the build
    std::uint32_t indexMask_;       // the fields the indexing dialog offers: the last chosen
    FileSystem* jobFs_;

    RecentFiles recent_;
    QTimer placeTimer_;      // stores the main window's place once the user has left it
    QTimer childPlaceTimer_; // the same for the reference windows' size
    QMdiSubWindow* placedChild_ = nullptr;
    ToolsProvider* tools_ = nullptr;
    QPointer<QMdiSubWindow> toolsSub_;
    ToolsWindowLink* toolsWindow_ = nullptr; // valid while toolsSub_ is
    int requestedToolsPage_ = 0;
    std::string requestedDocument_;
    bool started_ = false;
    bool tearingDown_ = false;
    int arrangement_ = 0; // 0 none, 1 tiled, 2 cascaded, 3 minimised
};

} // namespace cvx
