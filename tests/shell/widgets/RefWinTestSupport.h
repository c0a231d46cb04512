#pragma once
// What the reference-window tests share: the GUI test fixture and the main window's services as
// a small stand-in (the status line, what the program shares, the search dialog, the other
// windows by file).

#include "search/widgets/TagDlg.h"
#include "shell/ProgramState.h"
#include "shell/widgets/RefWinForm.h"
#include "shell/widgets/RefWinServices.h"
#include "shell/widgets/StatusLine.h"
#include "support/widgets/GuiTest.h"

#include <map>
#include <string>
#include <vector>

namespace cvx::test {

class FakeServices : public RefWinServices {
public:
    FakeServices() {
        (void)program_.LoadGlobalFormat("default");
        QObject::connect(&searchDialog_, &TagDlg::WarningBeep, [] { Beep(); });
    }

    StatusLine& Status() override { return status_; }
    ProgramState& Program() override { return program_; }
    TagDlg& SearchDialog() override { return searchDialog_; }
    RefWinForm* WindowOfFile(const std::string& name) override {
        const auto it = windows.find(name);
        return it == windows.end() ? nullptr : it->second;
    }
    std::vector<QAction*> PopupCommands() override { return {}; }

    std::map<std::string, RefWinForm*> windows;

private:
    StatusLine status_;
    ProgramState program_;
    TagDlg searchDialog_;
};

} // namespace cvx::test
