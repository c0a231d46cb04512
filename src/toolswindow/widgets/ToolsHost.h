#pragma once
// What the pages of the tools window share through their window: the main window (its status line
// with the lanes, the reference windows, the opening of files), the operations the window runs,
// and the bringing up to date of a reference window whose file an operation wrote.

#include "shell/widgets/StatusLine.h"

#include <string>

namespace cvx {

class MainForm;
class RefWinForm;

class ToolsHost {
public:
    virtual ~ToolsHost() = default;

    virtual MainForm& Main() = 0;
    // Runs an operation in a lane of the main window's status line; false (the user told) when
    // three run already. The window cannot be closed while one of its own runs.
    virtual bool RunOperation(StatusLine::Operation operation) = 0;
    // Operations of this window running.
    virtual int OperationsRunning() const = 0;

    // The reference window that shows `file`; null when none does.
    RefWinForm* WindowOf(const std::string& file);
    // A file an operation is about to write: its window (if any) shows its own order, saves its
    // tags and is disabled until WindowWritten.
    void WindowWriting(const std::string& file);
    // The operation that wrote `file` has ended: its window reads the file again and is enabled;
    // it is sorted for display when the settings ask for it, else shown in its own order.
    void WindowWritten(const std::string& file);
    // Opens `file` at its first reference in a reference window (and among the recent files).
    void OpenAtFirstReference(const std::string& file);
};

} // namespace cvx
