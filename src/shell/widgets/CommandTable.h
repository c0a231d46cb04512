#pragma once
// The desktop program's commands as one table (MainFormCommands.cpp): a row per command with its
// name (the menu item's objectName), caption and shortcut, icon, help topic, when it is enabled
// (and checked), and what it runs. The main window makes one action per row; its menus, tool bars
// and the reference windows' popup menu show those actions, and one pass over the rows computes
// their state.

#include "joboptions/JobOptions.h"
#include "text/Catalogue.h"
#include "text/widgets/Icons.h"

#include <QKeyCombination>

namespace cvx {

class MainForm;
class RefWinForm;

enum class Command : int {
    // File
    FileOpenItem,
    AppendThisRefToFile,
    Writetaggedreferences1,
    FileCloseItem,
    CloseAllwindows1,
    Fileinformation1,
    Createindexfile1,
    ReMapfile1,
    Compressfile1,
    FileExitItem,
    // Edit
    CopyItem,
    Deletecurrentreference1,
    Deletetaggedreferences1,
    Checkfilestructure1,
    // Search
    Getreferences2,
    Getnextreference2,
    Tagreferences1,
    Tagbyreferencenumber1,
    Toggletagstatus1,
    Tagall1,
    Inverttagging2,
    Clearalltagging1,
    Selecttaggedrefs1,
    Tagselected2,
    Locatereferences2,
    // View
    Firstreference1,
    Previousreferences1,
    Nextreference1,
    Lastreference1,
    Jumptoreference1,
    Scrollonepageup1,
    Scrollonepagedown1,
    Previousreferences2,
    Nextreference2,
    Setdisplayorder1,
    Changeview2,
    Splitview3,
    Singlereferenceview3,
    Listview3,
    Listtaggedonly1,
    // Formats
    Loadformatfile1,
    Applyformattorefheader1,
    CreateLongformat1,
    CreateShortformat1,
    Createpseudocitation1,
    Hidefilereference1,
    SuppressRTFformat1,
    EnableLaTexprocessing1,
    // Tools
    Sortdisplayorder1,
    // Tools: the pages of the tools window
    Comparefiles1,
    Completeadocument1,
    Createreferencelists1,
    Exportreferences1,
    Importreferences1,
    Sortfiles1,
    // Window
    WindowCascadeItem,
    WindowTileItem,
    WindowMinimizeItem,
    Browse1,
    // Help
    Contents1,
    HelpAboutItem,
    // The reference windows' popup menu
    SuppresConditionalDisplaySorting,
};
inline constexpr int kCommandCount =
    static_cast<int>(Command::SuppresConditionalDisplaySorting) + 1;

// What the conditions of the rows read, gathered once per refresh of the command state.
struct CommandState {
    const RefWinForm* window = nullptr; // the active reference window; null without one or busy
    int children = 0;                   // child windows of the main window
    int tagged = 0;                     // references tagged in the active window's file
    int deleted = 0;                    // deleted references in its file
    bool taggedOnly = false;            // its list shows the tagged references only
    int view = 0;                       // its view (RefWinForm::View)
    bool indexing = false;              // an index is built, or files wait for theirs
    bool checking = false;              // a structure check runs
    bool displaySorting = false;        // a display sort runs
    bool applyFormat = false;
    bool resortSuppressed = false; // the display is not sorted again after a change
    ClipboardOptions clipboard;
};

struct CommandRow {
    Command command;
    const char* name; // the objectName of its action
    MsgId caption;
    QKeyCombination shortcut; // Qt::Key_unknown: none
    IconKind icon;
    int help;
    bool (*enabled)(const CommandState&);
    bool (*checked)(const CommandState&); // null: the command is no switch
    void (*run)(MainForm&);
};

} // namespace cvx
