#pragma once
// What the main-window tests share: the main window's commands by their names, a window opened.

#include "shell/widgets/MainForm.h"
#include "shell/widgets/RefWinForm.h"
#include "support/widgets/GuiTest.h"

#include <QAction>

#include <string>

#include <gtest/gtest.h>

namespace cvx::test {

inline QAction* CommandOf(MainForm& form, const char* name) {
    auto* a = form.findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
}

// Runs a command as the menu would; it must be enabled.
inline void RunCommand(MainForm& form, const char* name) {
    QAction* a = CommandOf(form, name);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->isEnabled()) << name;
    a->trigger();
}

// Shows the main window with one reference file open; the file's window, or null if it did not
// open.
inline RefWinForm* ShowWith(MainForm& form, const std::string& file) {
    form.show();
    form.OpenFileCommand(file);
    return form.ActiveRefWin();
}

} // namespace cvx::test
