/*
 * Implements the ToolsHost helpers that find the reference window showing a file, hold it busy in
 * original order while an operation writes that file, then refresh it, and open a file at its
 * first reference.
 */
#include "toolswindow/widgets/ToolsHost.h"

#include "refstore/OrderFile.h"
#include "shell/ReferenceDocument.h"
#include "shell/widgets/MainForm.h"
#include "shell/widgets/RefWinForm.h"

namespace cvx {

RefWinForm* ToolsHost::WindowOf(const std::string& file) {
    // An empty name never matches a window, so the main window is not asked.
    return file.empty() ? nullptr : Main().WindowOfFile(file);
}

void ToolsHost::WindowWriting(const std::string& file) {
    if (RefWinForm* window = WindowOf(file)) {
        (void)window->Document().SetDisplayOrder(DisplayOrder::Original);
        window->Document().SetBusy(true);
    }
}

void ToolsHost::WindowWritten(const std::string& file) {
    if (RefWinForm* window = WindowOf(file)) {
        window->Document().SetBusy(false);
        // The window rereads the file before it chooses between sorted and original display.
        window->Remap();
        window->ResortOrShowOriginal();
    }
}

void ToolsHost::OpenAtFirstReference(const std::string& file) {
    if (!file.empty()) {
        // The suffix appended to the name is what makes OpenAndRemember open the file at its first
        // reference.
        Main().OpenAndRemember(file + " <#0#>");
    }
}

} // namespace cvx
