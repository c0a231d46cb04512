#pragma once
// What a reference window needs from the main window that holds it: the status line with its
// lanes, what the program shares (ProgramState), the search dialog of the program, the main
// window's commands for the popup menu of its displays, and the other reference windows (a
// window that receives references is disabled while they are written).

#include <string>
#include <vector>

class QAction;

namespace cvx {

class ProgramState;
class RefWinForm;
class StatusLine;
class TagDlg;

class RefWinServices {
public:
    virtual ~RefWinServices() = default;

    virtual StatusLine& Status() = 0;
    virtual ProgramState& Program() = 0;
    // The one search dialog of the program.
    virtual TagDlg& SearchDialog() = 0;
    // The reference window that shows a file; null when none does.
    virtual RefWinForm* WindowOfFile(const std::string& name) = 0;
    // The commands of the displays' popup menu, the main window's own actions; a null entry
    // stands for a separator.
    virtual std::vector<QAction*> PopupCommands() = 0;
};

} // namespace cvx
