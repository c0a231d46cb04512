// The frame of the desktop program as a user meets it: the command table (every command a row
// with its caption, name, help topic and a key of its own), help from F1, every message and every
// dialog, the language switch, settings that cannot be stored, what a screen reader hears, where
// the keyboard goes, and the empty main window.

#include "MainFormTestSupport.h"
#include "RefWinTestSupport.h"
#include "search/widgets/ReferenceListModel.h"
#include "settings/FontSettings.h"
#include "settings/SettingsStore.h"
#include "settings/widgets/LanguageSwitch.h"
#include "shell/widgets/CommandTable.h"
#include "support/ReferenceText.h"
#include "support/TempDir.h"
#include "text/HelpTopics.h"
#include "text/widgets/HelpViewer.h"
#include "text/widgets/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <map>
#include <set>

namespace cvx {
namespace {

using test::CommandOf;
using test::RunCommand;
using test::ShowWith;

class FrameTest : public test::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Every test in this fixture gets a 20-reference file to open.
        refs_ = dir_.Write("refs.ref", test::NumberedFile(20));
    }
    void TearDown() override {
        // A test that switched the message language must not leave it switched for the tests after
        // it.
        SetMessageLanguage("en");
        GuiTest::TearDown();
    }

    test::TempDir dir_;
    std::string refs_;
};

TEST_F(FrameTest, EveryCommandIsARowWithCaptionNameTopicAndAKeyOfItsOwn) {
    MainForm form;
    form.show();
    // Opening a file creates a reference window, without which the popup menu does not exist.
    form.OpenFileCommand(refs_); // the popup menu exists with a reference window
    const std::vector<QAction*> popup = form.PopupCommands();
    std::set<QString> names;
    std::map<QString, const char*> keys;
    int index = 0;
    for (const CommandRow& row : MainForm::Commands()) {
        SCOPED_TRACE(row.name);
        // A row's command value must equal its position, so the table can be indexed by command.
        EXPECT_EQ(static_cast<int>(row.command), index++);
        const QString name = QString::fromLatin1(row.name);
        EXPECT_TRUE(names.insert(name).second) << "a name serves two commands";
        QAction* action = form.Action(row.command);
        // The action is found under the row's name as object name, which is how tests and menus
        // look commands up.
        EXPECT_EQ(form.findChild<QAction*>(name), action);
        EXPECT_FALSE(Message(row.caption).empty());
        EXPECT_EQ(action->text(), UiText(row.caption));
        // Each help context must map to a topic title that has text.
        const std::optional<MsgId> topic = HelpTopicTitle(row.help);
        ASSERT_TRUE(topic.has_value()) << "help context " << row.help;
        EXPECT_FALSE(Message(*topic).empty());
        // Rows with no key are skipped; keys are compared by their text, and on a clash emplace
        // returns the entry of the command that had the key first.
        if (row.shortcut.key() != Qt::Key_unknown) {
            const QString key = action->shortcut().toString();
            const auto [clash, fresh] = keys.emplace(key, row.name);
            EXPECT_TRUE(fresh) << key.toStdString() << " also runs " << clash->second;
        }
        // An action is checkable exactly when its row gives a checked state.
        EXPECT_EQ(action->isCheckable(), row.checked != nullptr);
        // Reachable: a menu, a tool bar or the popup menu shows it.
        bool shown = std::find(popup.begin(), popup.end(), action) != popup.end();
        // A menu or a tool button among the associated objects makes the action reachable even if
        // the popup menu lacks it.
        for (QObject* place : action->associatedObjects()) {
            shown = shown || qobject_cast<QMenu*>(place) != nullptr ||
                    qobject_cast<QToolButton*>(place) != nullptr;
        }
        EXPECT_TRUE(shown);
    }
    // The loop must have seen exactly kCommandCount rows.
    EXPECT_EQ(index, kCommandCount);
}

TEST_F(FrameTest, HelpComesFromF1EveryMessageAndEveryDialog) {
    MainForm form;
    form.show();
    form.activateWindow();
    // The form must be the active window, or the F1 key event reaches no widget of it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_F1);
    ASSERT_EQ(DialogSeams::HelpShown().size(), 1U);
    EXPECT_EQ(DialogSeams::HelpShown().back(), help::kMainWindow);

    form.OpenFileCommand(refs_);
    RefWinForm* w = form.ActiveRefWin();
    ASSERT_NE(w, nullptr);
    w->FocusDisplay();
    // F1 is sent to the widget that has the focus, so the reference window's topic must come from
    // the display.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    EXPECT_EQ(DialogSeams::HelpShown().back(), help::kReferenceWindow);

    // A message carries the topic of what it says; a dialog's Help button opens the dialog's.
    form.OpenFileCommand(dir_.File("missing.ref"));
    ASSERT_FALSE(DialogSeams::Messages().empty());
    EXPECT_EQ(DialogSeams::Messages().back().helpContext, help::kNoSuchFile);
    // Each dialog's Help button is clicked and the dialog then rejected, so the three commands
    // below change nothing but the help log.
    onModal = [](QDialog& dialog) {
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help)->click();
        return static_cast<int>(QDialog::Rejected);
    };
    RunCommand(form, "Tagbyreferencenumber1");
    RunCommand(form, "Jumptoreference1");
    RunCommand(form, "Checkfilestructure1");
    // The last three help contexts must be those of the three dialogs, in the order they were
    // opened.
    const std::vector<int> shown = DialogSeams::HelpShown();
    EXPECT_EQ(std::vector<int>(shown.end() - 3, shown.end()),
              (std::vector<int>{help::kTagByNumbers, help::kJump, help::kCheckStructure}));
}

// Until the manual describes a topic the viewer shows its title and says so; a described one is
// shown at its section.
TEST_F(FrameTest, TheHelpViewerShowsTheTopicsTitle) {
    // With the seams removed, ShowHelpViewer builds the real viewer dialog as a child of owner.
    DialogSeams::Remove();
    QWidget owner;
    const auto shown = [&owner](int context) {
        ShowHelpViewer(&owner, context);
        auto* viewer = owner.findChild<QDialog*>(QStringLiteral("HelpViewer"));
        EXPECT_NE(viewer, nullptr);
        return viewer;
    };
    QDialog* viewer = shown(help::kCheckStructure);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->findChild<QLabel*>(QStringLiteral("L_HelpTopic"))->text(),
              QStringLiteral("Check File structure"));
    auto* note = viewer->findChild<QLabel*>(QStringLiteral("L_HelpNote"));
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), QStringLiteral("The manual does not describe this topic yet."));
    // A second topic reuses the same viewer dialog and replaces its title; the note hides for a
    // topic the manual describes.
    EXPECT_EQ(shown(1102), viewer) << "one viewer for the program";
    EXPECT_EQ(viewer->findChild<QLabel*>(QStringLiteral("L_HelpTopic"))->text(),
              QStringLiteral("Open reference file"));
    EXPECT_TRUE(note->isHidden());
    viewer->close();
}

TEST_F(FrameTest, TheLanguageSwitchRetranslatesOpenWindows) {
    MainForm form;
    RefWinForm* w = ShowWith(form, refs_);
    ASSERT_NE(w, nullptr);
    auto* file = form.findChild<QMenu*>(QStringLiteral("File1"));
    auto* tag = w->findChild<QCheckBox*>(QStringLiteral("CheckBox_TAG"));
    EXPECT_EQ(file->title(), QStringLiteral("&File"));
    EXPECT_EQ(tag->text(), QStringLiteral("Tag"));

    SettingsStore store;
    ASSERT_TRUE(store.WriteInt(Setting::Language, 0x041D).ok()); // Swedish
    // The switch reads the stored language and retranslates the widgets already made, so the
    // pointers taken above show the new texts.
    SwitchInterfaceLanguage();
    EXPECT_EQ(file->title(), QStringLiteral("&Arkiv"));
    EXPECT_EQ(CommandOf(form, "FileOpenItem")->text(), QStringLiteral("&Öppna referensfil"));
    EXPECT_EQ(tag->text(), QStringLiteral("Märk"));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("LabelDisplayOrder"))->text(),
              QStringLiteral("Visningsordning:"));

    // 0 brings back the English texts on the same widgets.
    ASSERT_TRUE(store.WriteInt(Setting::Language, 0).ok());
    SwitchInterfaceLanguage();
    EXPECT_EQ(file->title(), QStringLiteral("&File"));
    EXPECT_EQ(tag->text(), QStringLiteral("Tag"));
}

// A change of fonts and colours reaches every open window at once.
TEST_F(FrameTest, AStyleChangeRestylesOpenWindows) {
    MainForm form;
    RefWinForm* w = ShowWith(form, refs_);
    ASSERT_NE(w, nullptr);
    auto* header = w->findChild<QWidget*>(QStringLiteral("RTF_Header"));
    SettingsStore store;
    FontSpec font;
    font.size = 23;
    ASSERT_TRUE(WriteFont(store, 1, font).ok());
    // Stored blue-green-red, 0x00FFFF has red and green full and blue zero.
    ASSERT_TRUE(WriteBackground(store, 1, 0x00FFFF).ok()); // yellow, stored blue-green-red
    // Storing the style alone changes no open window; only StyleWasChanged applies it.
    EXPECT_NE(header->palette().color(QPalette::Base), QColor(Qt::yellow));
    form.Program().StyleWasChanged();
    EXPECT_EQ(header->palette().color(QPalette::Base), QColor(Qt::yellow));
}

// The store cannot be written (its folder is a file): the user reads so on the status line.
TEST_F(FrameTest, ASettingThatCannotBeStoredIsReportedOnTheStatusLine) {
    // An empty file is used as the settings path, so the store has a file where it needs a folder
    // and every write fails.
    const std::string blocked = dir_.Write("settings", "");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(blocked));
    MainForm form;
    form.show();
    form.OpenFileCommand(refs_);
    // Listview3 changes a stored setting; the failure report may arrive later, so the status line
    // is polled.
    RunCommand(form, "Listview3");
    EXPECT_TRUE(test::WaitFor([&] {
        return form.Status().Text().startsWith(QStringLiteral("A setting was not stored: "));
    })) << form.Status().Text().toStdString();
    EXPECT_TRUE(form.Status().Text().contains(QStringLiteral("cannot be written")));
}

TEST_F(FrameTest, ScreenReadersHearNumbersTagsStatusesAndNames) {
    // Journals of the journal-name database, whose references are formally correct.
    const std::string file =
        dir_.Write("known.ref",
                   test::JournalBlock("A", "Adams, K.", "One.", "1999 (3) pp 1-2", "Science") +
                       test::JournalBlock("B", "Brown, L.", "Two.", "2001 (4) pp 5-9", "Nature") +
                       test::JournalBlock("C", "Cole, M.", "Three.", "2003 (1) pp 3-4", "Cell") +
                       test::JournalBlock("D", "Dunn, P.", "Four.", "2005 (2) pp 7-8", "Science"));
    MainForm form;
    RefWinForm* w = ShowWith(form, file);
    ASSERT_NE(w, nullptr);
    // Tags the reference numbered 3, which is row 2 of the list.
    w->TagByNumbers("3", true, true);
    auto* list = w->findChild<QListView*>(QStringLiteral("SingleLineDisplay"));
    // The accessible text of row 2 gives its number, tagged state, format status and author with
    // title.
    const QString row = list->model()->index(2, 0).data(Qt::AccessibleTextRole).toString();
    EXPECT_TRUE(
        row.startsWith(QStringLiteral("Reference 3, tagged, Format seems formally correct: ")))
        << row.toStdString();
    EXPECT_TRUE(row.contains(QStringLiteral("Cole: Three"))) << row.toStdString();
    // Row 3 is not tagged, so its accessible text must not say so.
    EXPECT_FALSE(list->model()
                     ->index(3, 0)
                     .data(Qt::AccessibleTextRole)
                     .toString()
                     .contains(QStringLiteral("tagged")));
    // Progress bars and panels are announced by what they show, never by internal names.
    const auto bars = form.findChildren<QProgressBar*>();
    EXPECT_FALSE(bars.isEmpty());
    // Each progress bar needs a spoken name that is neither its object name nor anything with an
    // underscore.
    for (const QProgressBar* bar : bars) {
        EXPECT_FALSE(bar->accessibleName().isEmpty()) << bar->objectName().toStdString();
        EXPECT_NE(bar->accessibleName(), bar->objectName());
        EXPECT_FALSE(bar->accessibleName().contains(QLatin1Char('_')))
            << bar->accessibleName().toStdString();
    }
    // The same rule holds for the status panels and the message panel.
    for (const char* panel :
         {"PANEL_RefNumb", "PANEL_TagInfo", "PANEL_AbsRefNumb", "M_MsgPanelA1"}) {
        const QString said = form.findChild<QWidget*>(QString::fromLatin1(panel))->accessibleName();
        EXPECT_FALSE(said.isEmpty()) << panel;
        EXPECT_FALSE(said.contains(QLatin1Char('_'))) << panel;
    }
}

// After tagging or a change of display order the keys act on the list: arrows, Space, Ctrl+C.
TEST_F(FrameTest, TheKeyboardStaysInTheListAfterTaggingAndAChangeOfOrder) {
    MainForm form;
    form.show();
    form.activateWindow();
    // The window must be active, or no widget of it holds the focus to check.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.OpenFileCommand(refs_);
    RefWinForm* w = form.ActiveRefWin();
    ASSERT_NE(w, nullptr);
    auto* list = w->findChild<QListView*>(QStringLiteral("SingleLineDisplay"));
    w->FocusDisplay();
    EXPECT_EQ(QApplication::focusWidget(), list);

    // The tag dialog gets Ref4 as its text, which tags one reference and makes it the current one.
    onModal = [](QDialog& dialog) {
        dialog.findChild<QComboBox*>(QStringLiteral("ListBox1"))->setEditText("Ref4");
        return static_cast<int>(QDialog::Accepted);
    };
    RunCommand(form, "Tagreferences1");
    EXPECT_EQ(w->File().TaggedCount(), 1);
    EXPECT_EQ(QApplication::focusWidget(), list);
    // Space on the list untags the current reference, which proves the keys reach the list.
    QTest::keyClick(list, Qt::Key_Space); // untags Ref4, the current reference
    EXPECT_EQ(w->File().TaggedCount(), 0);

    auto* box = form.findChild<QComboBox*>(QStringLiteral("CB_DisplayOrder"));
    // The signal is emitted directly, as a user's pick from the box would be, and afterwards the
    // focus must be back in the list.
    box->activated(static_cast<int>(DisplayOrder::Original));
    EXPECT_EQ(QApplication::focusWidget(), list);
}

TEST_F(FrameTest, TheEmptyMainWindowShowsWhatToDoFirst) {
    MainForm form;
    form.show();
    auto* panel = form.findChild<QWidget*>(QStringLiteral("StartPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Citavox"));
    // The start panel's open button runs the same action as the menu's open command.
    EXPECT_EQ(panel->findChild<QToolButton*>(QStringLiteral("BTN_StartOpen"))->defaultAction(),
              CommandOf(form, "FileOpenItem"));

    // Adding a recent file makes a button for it appear on the start panel.
    form.InsertFileNameInMenu(refs_);
    auto* recent = panel->findChild<QToolButton*>(QStringLiteral("BTN_Recent1"));
    ASSERT_NE(recent, nullptr);
    EXPECT_TRUE(recent->text().startsWith(QStringLiteral("refs.ref")))
        << recent->text().toStdString();
    // Opening a file hides the panel and puts the file name in the window title.
    recent->click();
    ASSERT_NE(form.ActiveRefWin(), nullptr);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("refs.ref - Citavox"));
    // Windows may close after the command returns, so the test waits before checking that the
    // panel is back.
    RunCommand(form, "CloseAllwindows1");
    ASSERT_TRUE(test::WaitFor([&] { return form.ActiveRefWin() == nullptr; }));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Citavox"));
}

// `citavox a.ref b.ref` opens both files; a name that cannot be opened is reported and never
// becomes a recent file.
TEST_F(FrameTest, TheCommandLineOpensEachFileAndForgetsNamesThatCannotBeOpened) {
    const std::string other = dir_.Write("other.ref", test::NumberedFile(3));
    const std::string missing = dir_.File("missing.ref");
    MainForm form;
    form.show();
    // Three names are given; the two that exist get a window each and the missing one is reported
    // with the no-such-file topic.
    form.Start({refs_, other, missing});
    EXPECT_EQ(form.findChild<QMdiArea*>()->subWindowList().size(), 2);
    ASSERT_FALSE(DialogSeams::Messages().empty());
    EXPECT_EQ(DialogSeams::Messages().back().helpContext, help::kNoSuchFile);
    QStringList recent;
    // Only actions whose object name starts with RecentFile count as recent files.
    for (const QAction* a : form.findChild<QMenu*>(QStringLiteral("File1"))->actions()) {
        if (a->objectName().startsWith(QStringLiteral("RecentFile"))) {
            recent << a->text();
        }
    }
    // Exactly the two files that opened become recent files.
    ASSERT_EQ(recent.size(), 2) << recent.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(recent.join(QString()).contains(QStringLiteral("missing")));
}

// The workspace behind the windows follows the palette, so a dark desktop gets no bright slab.
TEST_F(FrameTest, TheWorkspaceFollowsADarkPalette) {
    MainForm form;
    auto* area = form.findChild<QMdiArea*>(QStringLiteral("ClientArea"));
    ASSERT_NE(area, nullptr);
    QPalette dark = form.palette();
    // The workspace background is expected to take the palette's Dark colour.
    dark.setColor(QPalette::Dark, QColor(20, 20, 24));
    form.setPalette(dark);
    EXPECT_EQ(area->background().color(), QColor(20, 20, 24));
}

// What another program asks of the tools window is kept for it and the user told.
TEST_F(FrameTest, ToolsWindowRequestsAreNotDroppedWithoutAWord) {
    MainForm form;
    form.show();
    // Requests for the tools window arrive in place of a file name; the form records the page each
    // asks for instead of opening a file.
    form.OpenFileCommand("ZEROREV.EXE <#-1#>");
    EXPECT_EQ(form.RequestedToolsPage(), 6);
    form.OpenFileCommand("ZOZIZO.EXE paper.rtf <#-1#>");
    EXPECT_EQ(form.RequestedToolsPage(), 7);
    // The second request also names a document, which the form keeps.
    EXPECT_EQ(form.RequestedDocument(), "paper.rtf");
    // Each request gives one message, and the second quotes what was asked; no reference window is
    // opened by either.
    ASSERT_EQ(DialogSeams::Messages().size(), 2U);
    EXPECT_TRUE(DialogSeams::Messages()[1].text.contains(QStringLiteral("ZOZIZO.EXE paper.rtf")));
    EXPECT_EQ(form.ActiveRefWin(), nullptr);
}

} // namespace
} // namespace cvx
