// The name a save dialog hands back: a name typed without an extension gets the one of the
// filter chosen with it, and nothing else about the name changes.

#include "support/widgets/GuiTest.h"
#include "text/widgets/DialogSeams.h"

namespace cvx {
namespace {

class SaveFileNameTest : public test::GuiTest {};

TEST_F(SaveFileNameTest, ANameWithoutExtensionGetsTheChosenFiltersOne) {
    struct Row {
        const char* typed;
        const char* filters; // the first stands chosen
        const char* expected;
        const char* why;
    };
    const Row rows[] = {
        {"/w/lib", "Reference file (*.ref);;All files (*.*)", "/w/lib.ref", "a bare name"},
        {"/w/lib.txt", "Reference file (*.ref)", "/w/lib.txt", "the user's own extension stays"},
        {"/w/v1.2/lib", "Reference file (*.ref)", "/w/v1.2/lib.ref",
         "a dot in a folder's name is no extension"},
        {"/w/lib", "All files (*.*);;Reference file (*.ref)", "/w/lib",
         "a filter of no one extension adds none"},
        {"/w/list", "Text (*.txt *.text)", "/w/list.txt", "the first of several patterns"},
        {"/w/list", "Word document (*.docx)", "/w/list.docx", "a longer extension"},
        {"", "Reference file (*.ref)", "", "a cancelled dialog stays cancelled"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        DialogSeams::Install([](const AskedMessage&) { return QMessageBox::Yes; },
                             [](QDialog&) { return 0; },
                             [&row](const QString&) { return QString::fromUtf8(row.typed); });
        EXPECT_EQ(AskSaveFileName(nullptr, QStringLiteral("Save"), QStringLiteral("/w"),
                                  QString::fromUtf8(row.filters))
                      .toStdString(),
                  row.expected);
    }
}

} // namespace
} // namespace cvx
