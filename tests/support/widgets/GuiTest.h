#pragma once
// What the tests of windows share (the target citavox_gui_test_support): one application object
// drawing off screen with F1 wired as in the program, a settings store of the test's own, dialog
// seams that answer for the user, and waiting for background work while the events flow.

#include "text/widgets/DialogSeams.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace cvx::test {

// The one application object of the test program.
void EnsureApplication();

// Processes events until `done` holds or five seconds have passed.
bool WaitFor(const std::function<bool()>& done);

// Settings in a folder of the test's own, and the dialog seams answering every question with
// `answer` (Yes unless a test says otherwise) and every dialog with `onModal` or `modalResult`.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QMessageBox::StandardButton answer = QMessageBox::Yes;
    int modalResult = 0;
    // Answers the program's dialogs as the user would, instead of `modalResult`.
    std::function<int(QDialog&)> onModal;

private:
    QTemporaryDir settings_;
};

} // namespace cvx::test
