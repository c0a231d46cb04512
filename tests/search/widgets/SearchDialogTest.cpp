// The search dialog as the user meets it: asked for by the reference window and the main window's
// commands, its operator labels, its history with removed entries, expression checking and the
// choice of the word index; and the locate dialog with its list, sorting and tag marks.

#include "shell/widgets/RefWinTestSupport.h"

#include "search/IndexState.h"
#include "search/WordIndex.h"
#include "search/WordIndexBuilder.h"
#include "search/WordIndexFormat.h"
#include "search/widgets/LocateDlg.h"
#include "search/widgets/TagDlg.h"
#include "settings/SettingsStore.h"
#include "shell/widgets/MainForm.h"
#include "support/ReferenceText.h"
#include "support/TempDir.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace cvx {
namespace {

// Fixture for the search and locate tests. It owns the temporary directory, the fake services that
// hand out the search dialog, and the reference window opened last.
class SearchDialogTest : public test::GuiTest {
protected:
    // Indexed and plain files get different names, so one test can open both in the same
    // directory. With indexed set, the word index over kIndexableMask is built before the window
    // opens the file, so the window finds the index already there.
    RefWinForm& Open(int n, bool indexed = false) {
        path_ = dir_.Write(indexed ? "indexed.ref" : "refs.ref", test::NumberedFile(n));
        if (indexed) {
            EXPECT_TRUE(
                CreateWordIndex(FileSystem::Default(), path_, kIndexableMask, nullptr).ok());
        }
        // Assigning form_ destroys any window opened earlier, so only the last window opened by
        // Open is live.
        form_ = std::make_unique<RefWinForm>(*services_);
        EXPECT_TRUE(form_->OpenFile(path_).ok());
        return *form_;
    }
    TagDlg& Dialog() { return services_->SearchDialog(); }
    // A missing control is reported with its name as the failure message and comes back as
    // nullptr.
    template <typename T> T* Control(const char* name) {
        T* found = Dialog().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QComboBox* Box() { return Control<QComboBox>("ListBox1"); }
    // The combo box's entries in display order; the tests read the history the dialog holds
    // through this list.
    QStringList Items() {
        QStringList items;
        for (int i = 0; i < Box()->count(); ++i) {
            items << Box()->itemText(i);
        }
        return items;
    }
    // The user types `text` and presses OK; the dialog's own answer is returned.
    static int Answer(QDialog& dialog, const QString& text) {
        // The combo box is looked up on the dialog passed in rather than through Dialog(), so any
        // dialog with a "ListBox1" can be answered. accept() may refuse the answer, as it does for
        // a bad expression, and result() reports whether the dialog really accepted.
        dialog.findChild<QComboBox*>(QStringLiteral("ListBox1"))->setEditText(text);
        dialog.accept();
        return dialog.result();
    }
    std::vector<std::string> History(HistoryList list) {
        return services_->Program().History().Entries(list);
    }

    test::TempDir dir_;
    std::string path_;
    // The comma operator makes sure the application exists before FakeServices is built. Members
    // are constructed in declaration order, so dir_ and path_ already exist at that point.
    std::unique_ptr<test::FakeServices> services_ =
        (test::EnsureApplication(), std::make_unique<test::FakeServices>());
    // form_ is declared after services_, so it is destroyed first; the window is built on
    // *services_ and must not outlive it.
    std::unique_ptr<RefWinForm> form_;
};

TEST_F(SearchDialogTest, TagsWithTheExpressionAndKeepsTheHistoryAsEdited) {
    RefWinForm& form = Open(6);
    // "Ref1" is pushed last, so it is the newest entry and the one the dialog preselects.
    services_->Program().History().PushHistory(HistoryList::TagStrings, "Ref9");
    services_->Program().History().PushHistory(HistoryList::TagStrings, "Ref1");
    onModal = [this](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Tag references");
        EXPECT_EQ(Box()->currentText(), "Ref1"); // the latest entry is preselected
        EXPECT_TRUE(Control<QToolButton>("SpeedButton1")->isEnabled());
        // The user drops the old "Ref9" from the history.
        Box()->setEditText("Ref9");
        Control<QToolButton>("SpeedButton1")->click();
        // Removing the text in the edit ("Ref9") drops that entry from the box.
        EXPECT_EQ(Items(), QStringList{"Ref1"});
        return Answer(dialog, "Ref2 OR Ref5");
    };
    form.AskFindOrTag(true);
    // Of six references, "Ref2 OR Ref5" matches exactly two. The window then stands on Ref2, the
    // first tagged reference, which has zero-based index 1.
    EXPECT_EQ(form.File().TaggedCount(), 2);
    EXPECT_EQ(form.File().CurrentIndex(), 1);
    EXPECT_EQ(form.MessageText(), " Tagged with \"Ref2 OR Ref5\"");
    // The new expression goes to the front, and the entry removed in the dialog stays out of the
    // stored history.
    EXPECT_EQ(History(HistoryList::TagStrings), (std::vector<std::string>{"Ref2 OR Ref5", "Ref1"}));
}

// References are numbered from index 0, so RefN sits at index N-1. "Ref2" first hits Ref2 at index
// 1. FindNext then continues through Ref20 (index 19) and Ref21 (index 20), which shows that
// matching is not on whole words.
TEST_F(SearchDialogTest, FindsFromTheCurrentReferenceAndFindNextRepeats) {
    RefWinForm& form = Open(30);
    onModal = [this](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Get a reference");
        Box()->setEditText("Ref2");
        QTest::mouseDClick(Box()->lineEdit(), Qt::LeftButton); // as OK
        return dialog.result();
    };
    form.AskFindOrTag(false);
    EXPECT_EQ(form.File().CurrentIndex(), 1);
    EXPECT_EQ(form.MessageText(), " Found using \"Ref2\"");
    // Ref20..Ref29 follow; the dialog is not asked again.
    onModal = [](QDialog&) -> int {
        ADD_FAILURE() << "FindNext asked for an expression";
        return QDialog::Rejected;
    };
    ASSERT_TRUE(form.FindNext());
    EXPECT_EQ(form.File().CurrentIndex(), 19);
    ASSERT_TRUE(form.FindNext());
    EXPECT_EQ(form.File().CurrentIndex(), 20);
    EXPECT_EQ(History(HistoryList::GetStrings).front(), "Ref2");
}

TEST_F(SearchDialogTest, ABadExpressionKeepsTheDialogWithTheReason) {
    RefWinForm& form = Open(6);
    onModal = [this](QDialog& dialog) {
        // A missing ')' makes accept() refuse, so the dialog stays open and shows the parser's
        // reason. A valid answer afterwards clears the message and closes the dialog.
        EXPECT_EQ(Answer(dialog, "(Ref2 OR Title"), QDialog::Rejected);
        const QString reason = Control<QLabel>("M_Message")->text();
        EXPECT_TRUE(reason.contains("Lacking at least one ')'")) << reason.toStdString();
        EXPECT_EQ(Answer(dialog, "Ref2 AND Title"), QDialog::Accepted);
        EXPECT_TRUE(Control<QLabel>("M_Message")->text().isEmpty());
        return dialog.result();
    };
    form.AskFindOrTag(true);
    // Among six references only Ref2 matches both terms.
    EXPECT_EQ(form.File().TaggedCount(), 1);
}

// Cancel and a blank expression both end without a search. The two attempts give two beeps, and
// neither adds an entry to the history.
TEST_F(SearchDialogTest, CancelOrAnEmptyExpressionBeepsAndSearchesNothing) {
    RefWinForm& form = Open(6);
    onModal = [](QDialog& dialog) {
        dialog.reject();
        return dialog.result();
    };
    form.AskFindOrTag(true);
    onModal = [](QDialog& dialog) { return Answer(dialog, "   "); };
    form.AskFindOrTag(true);
    EXPECT_EQ(DialogSeams::Beeps(), 2);
    EXPECT_EQ(form.File().TaggedCount(), 0);
    EXPECT_TRUE(History(HistoryList::TagStrings).empty());
}

// Each case sets the text and the caret, clicks an operator label, and checks the resulting text,
// caret and beep. For example, "smith" with the caret at 2 and Label4 wraps the word under the
// caret as "AU(smith)" and leaves the caret at 9, after the ')'. A binary operator on an empty
// edit beeps. A caret inside a word, as in "ab" at 1, leaves the text unchanged without a beep.
// NOT and NEAR place the caret just after their '(', at 4 and at 8.
TEST_F(SearchDialogTest, OperatorLabelsInsertWhereTheCursorAllows) {
    struct Case {
        QString text;
        int caret;
        const char* label;
        QString result;
        int caretAfter;
        bool beep;
    };
    const std::vector<Case> cases = {
        {"smith", 2, "Label4", "AU(smith)", 9, false},
        {"a smith b", 4, "Label5", "a TI(smith) b", 11, false},
        {"", 0, "Label13", "", 0, true},
        {"x", 0, "Label15", "x", 0, true},
        {"", 0, "Label21", "TAGGED ", 7, false},
        {"x", 0, "Label22", "LOCATED x", 8, false},
        {"a", 1, "Label13", "a AND ", 6, false},
        {"a b", 2, "Label14", "a OR b", 5, false},
        {"ab", 1, "Label14", "ab", 1, false},
        {"a ", 2, "Label17", "a  ANY() ", 9, false},
        {"a b", 2, "Label17", "a b", 2, false},
        {"", 0, "Label16", "NOT() ", 4, false},
        {"a", 1, "LABEL_Near", "a NEAR( , , xx) ", 8, false},
        {"a b", 1, "LABEL_Near", "a b", 1, false},
    };
    for (const Case& c : cases) {
        // The log is cleared for every case, so the beep count belongs to that case alone.
        DialogSeams::ClearLog();
        Box()->setEditText(c.text);
        Box()->lineEdit()->setCursorPosition(c.caret);
        QTest::mouseClick(Control<QLabel>(c.label), Qt::LeftButton);
        const std::string where = c.label + (" on \"" + c.text.toStdString() + "\"");
        EXPECT_EQ(Box()->currentText(), c.result) << where;
        EXPECT_EQ(Box()->lineEdit()->cursorPosition(), c.caretAfter) << where;
        EXPECT_EQ(DialogSeams::Beeps(), c.beep ? 1 : 0) << where;
    }
}

TEST_F(SearchDialogTest, RemovedEntriesComeBackFromTheirStack) {
    // Loading stops at the first empty string, so "d" never appears.
    Dialog().SetExpressions({"a", "b", "c", "", "d"});
    EXPECT_EQ(Items(), (QStringList{"a", "b", "c"})); // up to the first empty entry
    auto* remove = Control<QToolButton>("SpeedButton1");
    auto* reinsert = Control<QToolButton>("SpeedButton2");
    Box()->setEditText("b");
    remove->click();
    // After "b" is removed, the selection stays at index 1, which now holds "c". After "c" is
    // removed, index 1 no longer exists and the last entry, "a", is selected.
    EXPECT_EQ(Box()->currentText(), "c"); // the entry now at the same place
    remove->click();
    EXPECT_EQ(Box()->currentText(), "a"); // or the last one
    EXPECT_TRUE(reinsert->isEnabled());
    Box()->setEditText("not in the list");
    // Remove is enabled only while the edit text names an entry in the list.
    EXPECT_FALSE(remove->isEnabled());
    reinsert->click();
    // Reinsertion pops the most recently removed entry first ("c", then "b") and appends it at the
    // end rather than at its old place. The button turns off once the stack is empty.
    EXPECT_EQ(Items(), (QStringList{"a", "c"}));
    EXPECT_TRUE(reinsert->isEnabled());
    reinsert->click();
    EXPECT_EQ(Items(), (QStringList{"a", "c", "b"}));
    EXPECT_FALSE(reinsert->isEnabled());
    Box()->setEditText("c");
    EXPECT_TRUE(remove->isEnabled());
}

TEST_F(SearchDialogTest, OffersTheIndexOnlyWhenTheFileHasOne) {
    auto* useIndex = Control<QCheckBox>("CHECK_UseIndexSearch");
    auto* ignore = Control<QCheckBox>("CHECK_IgnoreDiacritic");
    auto* heading = Control<QLabel>("TEXT_AvailableOperators");

    // Without an index the dialog offers the scanning search: the diacritic choice is free and
    // NEAR is available.
    RefWinForm& plain = Open(6);
    Dialog().PrepareForFile(plain.File());
    EXPECT_FALSE(useIndex->isEnabled());
    EXPECT_FALSE(Dialog().UseIndexedSearch());
    EXPECT_TRUE(ignore->isEnabled()); // the scanning search offers the choice
    EXPECT_EQ(heading->text(), "Available field operators");
    EXPECT_TRUE(Control<QLabel>("LABEL_Near")->isEnabled());

    // Open replaces the window; this second file has a word index.
    RefWinForm& indexed = Open(6, true);
    Dialog().PrepareForFile(indexed.File());
    EXPECT_TRUE(useIndex->isEnabled());
    EXPECT_EQ(useIndex->text(), "&Use indexed search");
    EXPECT_TRUE(Dialog().UseIndexedSearch()); // "Use idx" defaults to on
    // With the index in use, the diacritic box is forced on and locked. NEAR and the field
    // operators the index cannot answer are disabled.
    EXPECT_TRUE(ignore->isChecked());
    EXPECT_FALSE(ignore->isEnabled());
    EXPECT_EQ(heading->text(), "Indexed fields");
    EXPECT_FALSE(Control<QLabel>("LABEL_Near")->isEnabled());
    EXPECT_TRUE(Control<QLabel>("Label4")->isEnabled()); // the authors are indexed
    // Journal references name no publisher, so the index cannot answer PU().
    EXPECT_FALSE(Control<QLabel>("Label9")->isEnabled());

    // Unchecked by hand: the stored diacritic choice returns, and "Use idx" is stored as the
    // dialog closed.
    useIndex->click();
    EXPECT_FALSE(Dialog().UseIndexedSearch());
    EXPECT_TRUE(ignore->isEnabled());
    EXPECT_TRUE(Control<QLabel>("LABEL_Near")->isEnabled());
    // Choices are saved after the dialog has closed. The unchecked index box reaches the settings
    // even though the dialog was rejected.
    Dialog().reject();
    ASSERT_TRUE(Dialog().SaveChoices().ok());
    EXPECT_FALSE(SettingsStore().ReadBool(Setting::UseIdx));
}

// The newest Get entry, a NEAR expression, is preselected. The index cannot answer NEAR, so the
// box is unchecked when the dialog is shown. The user then checks it again, that choice is stored,
// and "Ref4" is found at index 3.
TEST_F(SearchDialogTest, APreselectedNearExpressionTurnsTheIndexOff) {
    RefWinForm& form = Open(6, true);
    services_->Program().History().PushHistory(HistoryList::GetStrings, "NEAR(Ref4, Title, 3)");
    onModal = [this](QDialog& dialog) {
        dialog.show();
        auto* useIndex = Control<QCheckBox>("CHECK_UseIndexSearch");
        EXPECT_FALSE(useIndex->isChecked());
        // Another expression, and the user's own choice of the index.
        Box()->setEditText("Ref4");
        useIndex->click();
        EXPECT_TRUE(useIndex->isChecked());
        dialog.accept();
        return dialog.result();
    };
    form.AskFindOrTag(false);
    EXPECT_EQ(form.File().CurrentIndex(), 3);
    EXPECT_TRUE(SettingsStore().ReadBool(Setting::UseIdx));
}

TEST_F(SearchDialogTest, MainWindowCommandsAskThroughTheDialog) {
    const std::string refs = dir_.Write("refs.ref", test::NumberedFile(20));
    MainForm main;
    main.show();
    // With no reference window open, all three commands are disabled.
    for (const char* name : {"Getreferences2", "Getnextreference2", "Tagreferences1"}) {
        EXPECT_FALSE(main.findChild<QAction*>(name)->isEnabled()) << name;
    }
    main.OpenFileCommand(refs);
    RefWinForm* w = main.ActiveRefWin();
    ASSERT_NE(w, nullptr);
    // Counts the prompts: the first answer is used for tagging, the second for Get.
    int asked = 0;
    onModal = [&asked](QDialog& dialog) {
        ++asked;
        return Answer(dialog, asked == 1 ? "Ref3 OR Ref7" : "Ref1");
    };
    main.findChild<QAction*>("Tagreferences1")->trigger();
    EXPECT_EQ(w->File().TaggedCount(), 2);
    // From the first tagged reference, Ref3, on.
    main.findChild<QAction*>("Getreferences2")->trigger();
    EXPECT_EQ(w->File().CurrentIndex(), 9); // Ref10
    main.findChild<QAction*>("Getnextreference2")->trigger();
    EXPECT_EQ(w->File().CurrentIndex(), 10); // Ref11
    // Get next repeats the last expression without a prompt, so there are only two prompts in all.
    EXPECT_EQ(asked, 2);
}

class LocateDialogTest : public SearchDialogTest {
protected:
    // Answers the search dialog with `expression` and hands the locate dialog to `scenario`
    // after a new locating search from its own button.
    void Locate(RefWinForm& form, const QString& expression,
                const std::function<int(LocateDlg&)>& scenario) {
        // Both modal dialogs reach this one handler. A LocateDlg is recognised by qobject_cast and
        // given to the scenario; any other dialog must be the search prompt titled "Locate
        // references", and it is answered with expression.
        onModal = [this, expression, scenario](QDialog& dialog) {
            if (auto* locate = qobject_cast<LocateDlg*>(&dialog)) {
                locate->findChild<QToolButton*>("SP_Locate")->click();
                return scenario(*locate);
            }
            EXPECT_EQ(dialog.windowTitle(), "Locate references");
            return Answer(dialog, expression);
        };
        form.LocateReferences();
    }
    static QListView* List(LocateDlg& dialog) {
        return dialog.findChild<QListView*>("CB_LocalizedRefs");
    }
    static int Rows(LocateDlg& dialog) { return List(dialog)->model()->rowCount(); }
    static QModelIndex Row(LocateDlg& dialog, int row) {
        return List(dialog)->model()->index(row, 0);
    }
    // The user marks a row: goes to it and presses Space, as in the reference windows' lists.
    static void ToggleMark(LocateDlg& dialog, int row) {
        List(dialog)->setCurrentIndex(Row(dialog, row));
        QTest::keyClick(List(dialog), Qt::Key_Space);
    }
    static bool Marked(LocateDlg& dialog, int row) {
        // A row counts as marked only when its check-state role holds Qt::Checked.
        return Row(dialog, row).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }
    static QString Panel(LocateDlg& dialog, const char* name) {
        return dialog.findChild<QLabel*>(name)->text();
    }
    // The tags as another program reads them from the tag file.
    int SavedTags() {
        // A fresh file object opened on path_ sees only tags written to disk, not marks held in
        // the open window.
        TReferenceFile other;
        EXPECT_TRUE(other.Open(path_).ok());
        return other.TaggedCount();
    }
};

// "Journal" matches all 250 references. The list stops at 200 rows and the count panel shows
// ">200".
TEST_F(LocateDialogTest, ListsAtMost200AndAppliesMarksOnlyWhenTheUserAgrees) {
    RefWinForm& form = Open(250);
    Locate(form, "Journal", [this](LocateDlg& dialog) {
        EXPECT_EQ(Rows(dialog), 200);
        EXPECT_EQ(Panel(dialog, "PANEL_LocRefs"), ">200");
        EXPECT_EQ(dialog.findChild<QPushButton*>("PANEL_LocExpression")->text(), "Journal");
        ToggleMark(dialog, 0);
        ToggleMark(dialog, 1);
        EXPECT_EQ(Panel(dialog, "PANEL_TagLocated"), "2");

        QSignalSpy closed(&dialog, &QDialog::finished);
        // The reply to the save question is set before each reject. Cancel leaves the dialog open;
        // No closes it and discards the marks.
        answer = QMessageBox::Cancel; // keeps the dialog with its marks
        dialog.reject();
        EXPECT_EQ(closed.count(), 0);
        EXPECT_EQ(SavedTags(), 0);
        answer = QMessageBox::No;
        dialog.reject();
        EXPECT_EQ(closed.count(), 1);
        return dialog.result();
    });
    // One question was asked for each reject.
    ASSERT_EQ(DialogSeams::Messages().size(), 2U);
    EXPECT_TRUE(DialogSeams::Messages()[0].text.contains("Should changes to the tag status"));
    EXPECT_EQ(form.File().TaggedCount(), 0);
    EXPECT_EQ(SavedTags(), 0);
    EXPECT_TRUE(form.File().IsLocated(249)); // the list holds 200, the located set all

    DialogSeams::ClearLog();
    // A Boolean expression replaces the located set; a list of words would add to it.
    Locate(form, "Ref7 OR Ref8", [](LocateDlg& dialog) {
        // Selecting all rows and toggling them marks every located reference, so the marked count
        // equals the located count.
        List(dialog)->selectAll();
        dialog.findChild<QAction*>("Toggletagstatus1")->trigger();
        EXPECT_EQ(Panel(dialog, "PANEL_TagLocated"), Panel(dialog, "PANEL_LocRefs"));
        dialog.findChild<QAction*>("Savecurrenttagstatusandexit1")->trigger();
        return dialog.result();
    });
    EXPECT_TRUE(DialogSeams::Messages().empty()); // saved without a question
    EXPECT_EQ(form.File().TaggedCount(), 22);     // Ref7, Ref70..Ref79, Ref8, Ref80..Ref89
    EXPECT_EQ(SavedTags(), 22);
}

// Three references are written out of year order. The first word of each list row is its year, so
// the default order is R1 (1990), R3 (1995), R2 (2000).
TEST_F(LocateDialogTest, SortsByYearOrAuthorAndShowsTheChosenReference) {
    path_ =
        dir_.Write("sorted.ref", test::JournalBlock("R1", "Zeta, A.", "One.", "1990", "J") +
                                     test::JournalBlock("R2", "Alpha, B.", "Two.", "2000", "J") +
                                     test::JournalBlock("R3", "Mid, C.", "Three.", "1995", "J"));
    form_ = std::make_unique<RefWinForm>(*services_);
    ASSERT_TRUE(form_->OpenFile(path_).ok());
    const auto order = [](LocateDlg& dialog) {
        QStringList ids;
        for (int row = 0; row < Rows(dialog); ++row) {
            ids << Row(dialog, row).data().toString().section(' ', 0, 0);
        }
        return ids;
    };
    Locate(*form_, "J", [&order](LocateDlg& dialog) {
        EXPECT_EQ(order(dialog), (QStringList{"1990", "1995", "2000"}));
        // Row 2 is R2. Sorting by authors (Alpha, Mid, Zeta) moves it to row 0, and its mark goes
        // with it.
        ToggleMark(dialog, 2); // a mark survives re-sorting
        dialog.findChild<QAction*>("SortbyAuthors1")->trigger();
        EXPECT_EQ(dialog.findChild<QComboBox*>("CB_SortOrder")->currentIndex(), 1);
        EXPECT_TRUE(Marked(dialog, 0));
        List(dialog)->setCurrentIndex(Row(dialog, 2)); // Zeta: R1
        dialog.findChild<QToolButton*>("SP_DisplayRef")->click();
        return dialog.result();
    });
    // R1 is the first block in the file, so it has index 0. The single mark, on R2, applies to
    // file index 1.
    EXPECT_EQ(form_->File().CurrentIndex(), 0);
    // The list shows the reference chosen, and nothing moves it away a moment later.
    auto* list = form_->findChild<QListView*>(QStringLiteral("SingleLineDisplay"));
    EXPECT_EQ(list->currentIndex().row(), form_->CurrentRow());
    EXPECT_FALSE(form_->findChild<QTimer*>(QStringLiteral("WinRefTimer"))->isActive());
    EXPECT_EQ(form_->File().TaggedCount(), 1); // OK applies the marks
    EXPECT_TRUE(form_->File().IsTagged(1));
}

} // namespace
} // namespace cvx
