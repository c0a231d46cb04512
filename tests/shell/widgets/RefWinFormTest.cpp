// The reference window driven as a user drives it: opening, stepping, tagging by hand and by
// numbers, views, copying, deleting and compressing, and a file changed by another program.

#include "RefWinTestSupport.h"

#include "refstore/ReferenceFile.h"
#include "search/widgets/ReferenceListModel.h"
#include "support/ReferenceText.h"
#include "support/TempDir.h"

#include "settings/DefaultDirectories.h"
#include "settings/SettingsStore.h"
#include "storage/WriteLock.h"
#include "text/HelpTopics.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <optional>

namespace cvx {
namespace {

// Each test builds one RefWinForm over a file written into a fresh temporary folder and checks it
// through its child widgets, found by object name, and through the counters and logs of
// DialogSeams.
class RefWinFormTest : public test::GuiTest {
protected:
    // A window showing a file of `n` numbered references.
    RefWinForm& Open(int n) { return OpenText(test::NumberedFile(n)); }
    // The new window replaces any earlier one in form_, which destroys the old window, so a
    // reference returned by an earlier Open call must not be used afterwards. The window gets its
    // size before the file is opened, so the list and the splitter lay out at real widths. A
    // refused file is only recorded as a failed expectation: the window is still shown and
    // returned.
    RefWinForm& OpenText(const std::string& text, const std::string& name = "refs.ref") {
        path_ = dir_.Write(name, text);
        form_ = std::make_unique<RefWinForm>(*services_);
        // With delete-on-close left on, a close would let Qt delete a window that form_ still
        // owns, and form_ would then delete it a second time.
        form_->setAttribute(Qt::WA_DeleteOnClose, false);
        form_->resize(900, 500);
        EXPECT_TRUE(form_->OpenFile(path_).ok());
        form_->show();
        return *form_;
    }
    // A missing child is recorded as a failure and null is returned, so a wrong object name shows
    // up in the test output with the name attached.
    template <typename T> T* Find(const char* name) {
        T* found = form_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString Text(const char* name) { return Find<QLabel>(name)->text(); }
    // The character format of the character at `position` of a display.
    QTextCharFormat FormatAt(const char* display, int position) {
        // QTextCursor::charFormat gives the format of the character before the cursor, so the
        // cursor is placed one character past `position` to read that character itself.
        QTextCursor cursor(Find<QTextEdit>(display)->document());
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    }
    // Gives -1 when the text is not in the display, which is why callers assert a non-negative
    // position before they use it.
    qsizetype PositionOf(const char* display, const QString& text) {
        return Find<QTextEdit>(display)->toPlainText().indexOf(text);
    }
    QListView* List() { return Find<QListView>("SingleLineDisplay"); }
    // As a click on `first` and a Shift+click on `last` select them.
    void SelectRows(int first, int last) {
        // The current row moves to `last` without touching the selection, and the range is then
        // selected as a whole. This leaves the state a Shift+click would leave: the range
        // selected, with the current row on its last row.
        List()->selectionModel()->setCurrentIndex(List()->model()->index(last, 0),
                                                  QItemSelectionModel::NoUpdate);
        List()->selectionModel()->select(
            QItemSelection(List()->model()->index(first, 0), List()->model()->index(last, 0)),
            QItemSelectionModel::ClearAndSelect);
    }
    // The tags as another program reads them from the tag file.
    int SavedTags() {
        // A second, independent TReferenceFile reads the file from disk. The count therefore
        // proves the window has already stored its tags, not only that it holds them in memory.
        TReferenceFile other;
        EXPECT_TRUE(other.Open(path_).ok());
        return other.TaggedCount();
    }

    // Declared first, so it is destroyed last, and the files it holds outlive every window and
    // service that refers to them.
    test::TempDir dir_;
    std::string path_;
    // Made after the application object, which the status line needs.
    std::unique_ptr<test::FakeServices> services_ =
        (test::EnsureApplication(), std::make_unique<test::FakeServices>());
    // Declared after services_, so it is destroyed first; the window is built on *services_ and
    // must never outlive it.
    std::unique_ptr<RefWinForm> form_;
};

TEST_F(RefWinFormTest, OpensAFileAndShowsItsFirstReference) {
    RefWinForm& form = Open(5);
    // The position label is one-based and reads "position/count".
    EXPECT_EQ(Text("PANEL_RefNumb"), "1/5");
    EXPECT_EQ(Text("PANEL_TagInfo"), "Tagged: 0/5");
    EXPECT_EQ(List()->model()->rowCount(), 5);
    // The display is read through its "plainText" property, so the test does not depend on the
    // display widget's class.
    EXPECT_TRUE(Find<QWidget>("RTF_Idstring")->property("plainText").toString().contains("Ref1"));
    EXPECT_TRUE(
        Find<QWidget>("RTF_Header")->property("plainText").toString().contains("Title number 1."));
    // The file's own order needs no absolute number beside the position.
    EXPECT_FALSE(Find<QLabel>("PANEL_AbsRefNumb")->isVisible());
    EXPECT_EQ(form.RowCount(), 5);
}

TEST_F(RefWinFormTest, RefusesFilesThatCannotBeRead) {
    const struct {
        const char* what;
        std::string path;
        const char* said;
    } cases[] = {
        {"missing", dir_.File("none.ref"), "There is no file with the name"},
        {"folder", dir_.Path().string(), "it is a folder"},
        {"line feeds only",
         dir_.Write("lf.ref", " Ref1\n Author, A.\n Title.\n 1990 (1) pp 1-2\n Journal\n\n"),
         "has LF-only line ends"},
        {"damaged", dir_.Write("damaged.ref", test::NumberedFile(2) + std::string(40, '\0')),
         "binary data (NUL bytes)"},
    };
    // Every case uses its own window, so a refused open in one case cannot leave rows behind for
    // the next.
    for (const auto& c : cases) {
        RefWinForm form(*services_);
        form.setAttribute(Qt::WA_DeleteOnClose, false);
        const Outcome opened = form.OpenFile(c.path);
        EXPECT_FALSE(opened.ok()) << c.what;
        EXPECT_NE(opened.message().find(c.said), std::string::npos)
            << c.what << ": " << opened.message();
        // A refused open leaves the window with no rows at all, rather than part of the file.
        EXPECT_EQ(form.RowCount(), 0) << c.what;
    }
    // A file that another writer holds is read as it is: only writing waits for the writer.
    const std::string heldPath = dir_.Write("held.ref", test::NumberedFile(2));
    // The test itself holds the write lock, so the window opens the file while another writer has
    // it.
    WriteLock held;
    ASSERT_TRUE(held.TryAcquire(FileSystem::Default(), heldPath));
    RefWinForm reading(*services_);
    reading.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(reading.OpenFile(heldPath).ok());
    EXPECT_EQ(reading.RowCount(), 2);
}

TEST_F(RefWinFormTest, StepsThroughTheReferencesAndBeepsAtTheEnds) {
    RefWinForm& form = Open(5);
    // At the first reference a step back beeps and stays put. Beeps counts for the whole test, so
    // the later checks expect 2 and then 3.
    form.PreviousReference();
    EXPECT_EQ(DialogSeams::Beeps(), 1);
    for (int i = 0; i < 4; ++i) {
        form.NextReference();
    }
    EXPECT_EQ(Text("PANEL_RefNumb"), "5/5");
    form.NextReference();
    EXPECT_EQ(DialogSeams::Beeps(), 2);
    EXPECT_EQ(Text("PANEL_RefNumb"), "5/5");
    EXPECT_EQ(List()->currentIndex().row(), 4); // the list follows
    form.FirstReference();
    EXPECT_EQ(Text("PANEL_RefNumb"), "1/5");
    // The blanks around the number are accepted. The label shows the one-based "3/5" while
    // CurrentIndex is zero-based, 2.
    form.JumpTo(" 3 ", false);
    EXPECT_EQ(Text("PANEL_RefNumb"), "3/5");
    EXPECT_EQ(form.File().CurrentIndex(), 2);
    // "0" and "6" fall outside 1..5, "2-3" is a range and "x" is no number at all. The log is
    // cleared before each entry so that every entry is checked for exactly one message, and the
    // current reference stays at index 2 throughout.
    for (const char* bad : {"0", "6", "2-3", "x"}) {
        DialogSeams::ClearLog();
        form.JumpTo(bad, false);
        ASSERT_EQ(DialogSeams::Messages().size(), 1U) << bad;
        EXPECT_TRUE(DialogSeams::Messages()[0].text.contains("valid reference number")) << bad;
    }
    EXPECT_EQ(form.File().CurrentIndex(), 2);
}

TEST_F(RefWinFormTest, TagsAndFindsByExpression) {
    RefWinForm& form = Open(6);
    form.FindOrTag(true, "Ref2 OR Ref5", false);
    EXPECT_EQ(form.File().TaggedCount(), 2);
    // The message text begins with a blank.
    EXPECT_EQ(form.MessageText(), " Tagged with \"Ref2 OR Ref5\"");
    EXPECT_EQ(form.File().CurrentIndex(), 1); // the first tagged one
    form.FindOrTag(false, "Ref4", false);
    EXPECT_EQ(form.File().CurrentIndex(), 3);
    EXPECT_EQ(form.MessageText(), " Found using \"Ref4\"");
    form.FirstReference();
    // FindNext repeats the last search, "Ref4", starting from the first reference, and so lands on
    // index 3 again.
    ASSERT_TRUE(form.FindNext());
    EXPECT_EQ(form.File().CurrentIndex(), 3);
    form.FindOrTag(false, "nowhere", false);
    EXPECT_EQ(form.File().CurrentIndex(), 3);
    EXPECT_EQ(form.MessageText(), "No references found using \"nowhere\"");
    // An expression of blanks only is not searched: the window beeps instead.
    form.FindOrTag(false, "  ", false);
    EXPECT_EQ(DialogSeams::Beeps(), 1);
    // Only the tag expression reaches the TagStrings history; the finds that followed it do not
    // displace it from the front.
    EXPECT_EQ(services_->Program().History().Entries(HistoryList::TagStrings).front(),
              "Ref2 OR Ref5");
}

TEST_F(RefWinFormTest, TypingInTheListLooksForAnAuthor) {
    RefWinForm& form = Open(6);
    List()->setFocus();
    // Letters typed in the list build an author prefix, which is echoed on the status line and
    // looked up when Return is pressed.
    QTest::keyClicks(List(), "Authore");
    EXPECT_EQ(services_->Status().Text(), "Search author name: Authore");
    QTest::keyClick(List(), Qt::Key_Return);
    EXPECT_EQ(form.File().CurrentIndex(), 3); // "Authore, A." wrote the fourth
}

TEST_F(RefWinFormTest, NextTaggedWrapsRoundWithABeep) {
    RefWinForm& form = Open(6);
    form.NextTagged();
    EXPECT_EQ(DialogSeams::Beeps(), 1); // nothing tagged
    // The numbers are one-based, so "2,5" tags indices 1 and 4.
    form.TagByNumbers("2,5", false, true);
    EXPECT_EQ(form.File().CurrentIndex(), 1); // the first tagged one
    form.NextTagged();
    EXPECT_EQ(form.File().CurrentIndex(), 4);
    // Index 4 is the last tagged reference, so the next step wraps round to index 1 and beeps. The
    // step back from index 1 wraps to index 4 in the same way, which makes the third beep.
    form.NextTagged();
    EXPECT_EQ(form.File().CurrentIndex(), 1);
    EXPECT_EQ(DialogSeams::Beeps(), 2); // round past the end
    form.PreviousTagged();
    EXPECT_EQ(form.File().CurrentIndex(), 4);
    EXPECT_EQ(DialogSeams::Beeps(), 3);
}

TEST_F(RefWinFormTest, TagsByHandAndKeepsTheTagsInTheTagFile) {
    RefWinForm& form = Open(5);
    auto* box = Find<QCheckBox>("CheckBox_TAG");
    // The click lands four pixels from the left edge, on the check indicator, so the box itself
    // toggles rather than only taking focus.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(Text("PANEL_TagInfo"), "Tagged: 1/5");
    EXPECT_TRUE(form.File().IsTagged(0));
    // Space in the list toggles the tag of the focused row.
    form.NextReference();
    List()->setFocus();
    QTest::keyClick(List(), Qt::Key_Space);
    EXPECT_TRUE(form.File().IsTagged(1));
    // SavedTags reads the tag file, so each toggle is written at once: two tags after the Space,
    // one after the second Space.
    EXPECT_EQ(SavedTags(), 2);
    QTest::keyClick(List(), Qt::Key_Space);
    EXPECT_FALSE(form.File().IsTagged(1));
    EXPECT_EQ(SavedTags(), 1);
}

TEST_F(RefWinFormTest, TheFirstSelectedRowDecidesWhatToggleDoes) {
    RefWinForm& form = Open(5);
    form.TagByNumbers("1", false, true);
    // Rows 0..2 are selected with index 0 tagged. Because the first row is tagged, the toggle
    // untags all three rows.
    SelectRows(0, 2);
    form.ToggleTagOfSelection();
    EXPECT_EQ(form.File().TaggedCount(), 0); // the first was tagged: all are untagged
    form.TagByNumbers("2", false, true);
    // Now only index 1 is tagged and the first row, index 0, is not, so the toggle tags all three
    // rows: 3.
    SelectRows(0, 2);
    form.ToggleTagOfSelection();
    EXPECT_EQ(form.File().TaggedCount(), 3); // the first was not: all are tagged
}

TEST_F(RefWinFormTest, TaggedOnlyListEndsWithItsLastTag) {
    RefWinForm& form = Open(5);
    form.TagByNumbers("2,4", false, true);
    form.SetListTaggedOnly(true);
    EXPECT_TRUE(form.ListTaggedOnly());
    EXPECT_EQ(form.RowCount(), 2);
    SelectRows(0, 1);
    // Untagging both rows leaves nothing to list, and the window falls back to the full list of 5
    // with tagged-only off.
    form.ToggleTagOfSelection();
    EXPECT_FALSE(form.ListTaggedOnly());
    EXPECT_EQ(form.RowCount(), 5);
    EXPECT_EQ(Text("PANEL_TagInfo"), "Tagged: 0/5");
}

TEST_F(RefWinFormTest, InvertingTagsLeavesDeletedReferencesUntagged) {
    RefWinForm& form = Open(4);
    // The current reference, index 0, is deleted. Inverting then tags the other three but not the
    // deleted one.
    form.DeleteCurrent();
    form.InvertTags();
    EXPECT_EQ(form.File().TaggedCount(), 3);
    EXPECT_FALSE(form.File().IsTagged(0));
}

TEST_F(RefWinFormTest, SelectionCountShowsAfterTheSelectionSettles) {
    RefWinForm& form = Open(5);
    SelectRows(1, 3);
    auto* count = Find<QLabel>("PANEL_SelectionCount");
    // The count shows only once the selection has settled, so the test polls for up to two seconds
    // rather than checking straight away.
    ASSERT_TRUE(QTest::qWaitFor([&] { return count->isVisible(); }, 2000));
    EXPECT_EQ(count->text(), "3 selected");
    EXPECT_EQ(form.SelectionCount(), 3);
    SelectRows(2, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !count->isVisible(); }, 2000));
    EXPECT_EQ(form.File().CurrentIndex(), 2); // the detail follows the row chosen last
    // The first SelectTagged runs with nothing tagged. After tags on 1, 3 and 5 (indices 0, 2 and
    // 4), the second one selects exactly those three rows.
    form.SelectTagged();
    form.TagByNumbers("1,3,5", false, true);
    form.SelectTagged();
    EXPECT_EQ(form.SelectionCount(), 3);
}

TEST_F(RefWinFormTest, EachViewShowsItsPanels) {
    RefWinForm& form = Open(3);
    const struct {
        RefWinForm::View view;
        bool detail;
        bool list;
    } cases[] = {
        {RefWinForm::List, false, true},
        {RefWinForm::SingleReference, true, false},
        {RefWinForm::Combined, true, true},
    };
    for (const auto& c : cases) {
        form.ChangeView(c.view);
        EXPECT_EQ(Find<QWidget>("PANEL_SingleRef")->isVisible(), c.detail) << c.view;
        EXPECT_EQ(Find<QWidget>("PANEL_MultiRefs")->isVisible(), c.list) << c.view;
        // Each change of view is written at once to the ViewType setting as the enum's value.
        EXPECT_EQ(SettingsStore().ReadInt(Setting::ViewType), static_cast<int>(c.view));
    }
    form.ChangeView(RefWinForm::List);
    // In the List view this label still shows the identifier of the current reference, "Ref1".
    EXPECT_EQ(Text("PANEL_BupIdString"), "Ref1");
}

TEST_F(RefWinFormTest, DeletedReferenceCannotBeTaggedByTheBox) {
    RefWinForm& form = Open(3);
    // When the question is answered No the file is left alone; only the Yes answer below marks the
    // reference deleted.
    answer = QMessageBox::No;
    form.DeleteCurrent();
    EXPECT_EQ(form.File().DeletedCount(), 0);
    answer = QMessageBox::Yes;
    form.DeleteCurrent();
    EXPECT_EQ(form.File().DeletedCount(), 1);
    ASSERT_FALSE(DialogSeams::Messages().empty());
    EXPECT_TRUE(DialogSeams::Messages().back().text.startsWith("Delete current reference?"));
    auto* box = Find<QCheckBox>("CheckBox_TAG");
    // A deleted reference cannot be tagged: the click beeps and the box stays unchecked.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(form.File().TaggedCount(), 0);
    EXPECT_EQ(DialogSeams::Beeps(), 1);
}

TEST_F(RefWinFormTest, DeletesTaggedReferencesNamingFiveAndCompresses) {
    RefWinForm& form = Open(8);
    form.TagByNumbers("1-7", false, true);
    // Seven of the eight references are tagged. The question names five of them, one after each
    // tab, and ends with "... and more." for the other two.
    form.DeleteTagged();
    const QString question = DialogSeams::Messages().back().text;
    EXPECT_TRUE(question.startsWith("Do you want to delete 7 references from the file"));
    EXPECT_EQ(question.count(QLatin1Char('\t')), 5);
    EXPECT_TRUE(question.endsWith("... and more."));
    EXPECT_EQ(form.File().DeletedCount(), 7);
    // Compressing drops the 7 deleted references, leaving 1. A second TReferenceFile confirms that
    // the file on disk holds 1 as well.
    form.Compress();
    EXPECT_EQ(form.File().RefCount(), 1);
    EXPECT_EQ(form.RowCount(), 1);
    EXPECT_EQ(Text("PANEL_TagInfo"), "Tagged: 0/1");
    TReferenceFile other;
    ASSERT_TRUE(other.Open(path_).ok());
    EXPECT_EQ(other.RefCount(), 1);
}

TEST_F(RefWinFormTest, ChangingCommandsRefuseAReadOnlyFile) {
    RefWinForm& form = Open(2);
    // The file becomes read-only after it was opened. Each of the two changing commands gives one
    // message, and the first message names the read-only state.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_read);
    form.DeleteCurrent();
    form.Compress();
    EXPECT_EQ(form.File().DeletedCount(), 0);
    ASSERT_EQ(DialogSeams::Messages().size(), 2U);
    EXPECT_TRUE(DialogSeams::Messages()[0].text.contains("read-only"));
}

TEST_F(RefWinFormTest, CopiesTheLongFormWithTheStoredText) {
    RefWinForm& form = Open(3);
    form.NextReference();
    // After one step the current reference is the second, so its long form holds "Title number 2".
    // The clipboard also carries the program's own format.
    form.CreateLongFormat();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->text().contains("Title number 2")) << copied->text().toStdString();
    EXPECT_TRUE(copied->hasFormat("application/x-citavox"));
}

TEST_F(RefWinFormTest, NoticesAFileChangedByAnotherProgram) {
    RefWinForm& form = Open(3);
    {
        // The outside writer lives in its own scope, so it has closed the file before the window
        // is watched for the change.
        TReferenceFile other;
        ASSERT_TRUE(other.Open(path_).ok());
        ASSERT_TRUE(other
                        .AppendText(test::JournalBlock("Ref4", "Other, O.", "Added outside.",
                                                       "2001 (1) pp 1-2", "Journal"))
                        .ok());
    }
    // The window picks up the appended reference by itself within five seconds, and its tag count
    // grows to the new total of 4.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.RowCount() == 4; }, 5000));
    EXPECT_EQ(Text("PANEL_TagInfo"), "Tagged: 0/4");
    QSignalSpy gone(&form, &RefWinForm::Disconnected);
    std::filesystem::remove(path_);
    // Removing the file must raise Disconnected. The spy waits up to five seconds for the signal.
    ASSERT_TRUE(gone.wait(5000));
}

TEST_F(RefWinFormTest, FoundWordsTakeTheHitColourInTheDetailAndTheList) {
    SettingsStore store;
    ASSERT_TRUE(store.WriteInt(Setting::GetColor, 0x00FF00).ok()); // green
    ASSERT_TRUE(store.WriteInt(Setting::TagColor, 0xFF0000).ok()); // blue (stored as BGR)
    RefWinForm& form = Open(6);
    // The marks are the program's: no earlier search of another window may leave any.
    form.FindOrTag(false, "nowhere", false);
    auto* list = List();
    // The list's pixels of a colour near the get colour.
    const auto greenPixels = [&] {
        const QImage image = list->viewport()->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += c.green() > 160 && c.red() < 90 && c.blue() < 90 ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_EQ(greenPixels(), 0);

    // The lower-case expression finds "Journal of Tests", so the search ignores case.
    form.FindOrTag(false, "journal of tests", false);
    ASSERT_EQ(form.File().CurrentIndex(), 1);
    const qsizetype at = PositionOf("RTF_Header", "Journal of Tests");
    ASSERT_GE(at, 0);
    // 16 is the length of "Journal of Tests". Each of its characters is green and bold, and the
    // character before it is not green, so the mark starts exactly at the word.
    for (qsizetype i = at; i < at + 16; ++i) {
        EXPECT_EQ(FormatAt("RTF_Header", static_cast<int>(i)).foreground().color(),
                  QColor(0, 255, 0))
            << i;
        EXPECT_EQ(FormatAt("RTF_Header", static_cast<int>(i)).fontWeight(), QFont::Bold) << i;
    }
    EXPECT_NE(FormatAt("RTF_Header", static_cast<int>(at - 1)).foreground().color(),
              QColor(0, 255, 0));
    // The repaint makes the next grab show the list as painted after the search.
    list->repaint();
    // The rows that are not selected mark the words in their line too.
    EXPECT_GT(greenPixels(), 0);

    // Tagging marks in the tag colour; the words are found as the index folds them too.
    form.FindOrTag(true, "Ref5", false);
    // "Ref5" is the fifth reference, index 4.
    ASSERT_EQ(form.File().CurrentIndex(), 4);
    const qsizetype id = PositionOf("RTF_Idstring", "Ref5");
    ASSERT_GE(id, 0);
    EXPECT_EQ(FormatAt("RTF_Idstring", static_cast<int>(id)).foreground().color(),
              QColor(0, 0, 255));

    // A search that finds nothing leaves no marks.
    form.FindOrTag(false, "nowhere", false);
    // Once the search finds nothing, the tag-coloured mark on "Ref5" is gone and the list has no
    // green pixels left.
    EXPECT_NE(FormatAt("RTF_Idstring", static_cast<int>(id)).foreground().color(),
              QColor(0, 0, 255));
    list->repaint();
    EXPECT_EQ(greenPixels(), 0);
}

TEST_F(RefWinFormTest, AFindThatWrapsPastTheEndBeeps) {
    RefWinForm& form = Open(5);
    // From index 0 the search moves forward to index 3 without passing the end, so there is no
    // beep.
    form.FindOrTag(false, "Ref4", false);
    EXPECT_EQ(DialogSeams::Beeps(), 0);
    // From index 3, "Ref2" lies behind the current reference, so the search wraps past the end to
    // index 1 and beeps once.
    form.FindOrTag(false, "Ref2", false);
    EXPECT_EQ(form.File().CurrentIndex(), 1);
    EXPECT_EQ(DialogSeams::Beeps(), 1);
}

TEST_F(RefWinFormTest, SplitterDecidesTheViewWhenASideGetsTooNarrow) {
    RefWinForm& form = Open(3);
    form.ChangeView(RefWinForm::Combined);
    auto* splitter = Find<QSplitter>("Splitter1");
    // Drags the handle so that the detail panel becomes `width` pixels wide.
    const auto drag = [&](int width) {
        // The press, move and release go straight to the handle. Each event carries the
        // handle-local position and the global one, and the target x is taken relative to the
        // splitter so the first side ends up `width` pixels wide.
        QWidget* handle = splitter->handle(1);
        const QPoint inside(0, handle->height() / 2);
        const QPoint from = handle->mapToGlobal(inside);
        const QPoint to = splitter->mapToGlobal(QPoint(width, inside.y()));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(inside), QPointF(from), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(handle->mapFromGlobal(to)), QPointF(to),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(handle->mapFromGlobal(to)),
                            QPointF(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &release);
    };
    // The width the two sides share, with the handle left out.
    const int total = splitter->width() - splitter->handleWidth();
    drag(150);
    EXPECT_EQ(form.ViewKind(), RefWinForm::List) << "the detail panel became narrower than 200";
    form.ChangeView(RefWinForm::Combined);
    drag(total - 150);
    EXPECT_EQ(form.ViewKind(), RefWinForm::SingleReference) << "the list became narrower than 200";
    form.ChangeView(RefWinForm::Combined);
    // A list of total-250 pixels stays above the 200-pixel limit, so the view stays Combined, and
    // the assertion then expects 300 pixels on the list side.
    drag(total - 250);
    EXPECT_EQ(form.ViewKind(), RefWinForm::Combined);
    EXPECT_EQ(splitter->sizes()[1], 300) << "the list keeps 300 pixels";
    // The detail side's width is stored in the SingleDisplayWidth setting.
    EXPECT_EQ(SettingsStore().ReadInt(Setting::SingleDisplayWidth), splitter->sizes()[0]);
}

TEST_F(RefWinFormTest, PutsEachFormOnTheClipboardAsTheSettingsSay) {
    const struct {
        const char* what;
        bool latex;
        bool suppressRtf;
        bool stored;
        bool rtf;
    } cases[] = {
        {"everything", false, false, true, true},
        {"RTF suppressed", false, true, true, false},
        {"LaTeX only", true, false, false, false},
    };
    // Every case writes its settings before Open(3), so each case gets a fresh window that copies
    // with that case's settings. The stored format and RTF appear as the row expects, the text
    // never holds '#', and "{\it " appears only with LaTeX.
    for (const auto& c : cases) {
        ASSERT_TRUE(SettingsStore().WriteBool(Setting::SuppressRtf, c.suppressRtf).ok());
        services_->Program().SetLatex(c.latex);
        Open(3);
        form_->CreateLongFormat();
        const QMimeData* copied = QApplication::clipboard()->mimeData();
        ASSERT_NE(copied, nullptr) << c.what;
        EXPECT_EQ(copied->hasFormat("application/x-citavox"), c.stored) << c.what;
        EXPECT_EQ(copied->hasFormat("text/rtf"), c.rtf) << c.what;
        const QString text = copied->text();
        EXPECT_TRUE(text.contains("Title number 1")) << c.what << ": " << text.toStdString();
        EXPECT_FALSE(text.contains('#')) << c.what << ": " << text.toStdString();
        EXPECT_EQ(text.contains("{\\it "), c.latex) << c.what << ": " << text.toStdString();
        if (c.rtf) {
            EXPECT_TRUE(copied->data("text/rtf").startsWith("{\\rtf")) << c.what;
        }
    }
}

TEST_F(RefWinFormTest, CopiesTheShortFormAndPseudoCitations) {
    RefWinForm& form = Open(3);
    form.NextReference();
    // The second reference is by "Authorc" in 1992. Its short form has the author and the year but
    // not the title.
    form.CreateShortFormat();
    QString text = QApplication::clipboard()->text();
    EXPECT_TRUE(text.contains("Authorc")) << text.toStdString();
    EXPECT_TRUE(text.contains("1992")) << text.toStdString();
    EXPECT_FALSE(text.contains("Title number")) << text.toStdString();
    modalResult = QDialog::Accepted;
    form.CreatePseudoCitations();
    text = QApplication::clipboard()->text();
    EXPECT_TRUE(text.contains("Authorc")) << text.toStdString();
    // The pseudo-citation carries the reference's number, "#2".
    EXPECT_TRUE(text.contains("#2")) << text.toStdString();
    EXPECT_EQ(services_->Status().Text(), "Created pseudo-citation(s).");
}

TEST_F(RefWinFormTest, AppendsToAnotherFileButNeverToItself) {
    const std::string other = dir_.Write("other.ref", test::NumberedFile(2));
    RefWinForm& form = Open(4);
    // The pick list's text is what the user typed or picked; without a destination in the history
    // yet, the file dialog comes first (a new file may be named there).
    std::optional<std::string> typed;
    QStringList fileDialogs;
    // Messages are answered with the fixture's answer. Any dialog has its CB_PickNames field set
    // to `typed` when that holds a value, and every file dialog records its title and picks
    // `other`.
    DialogSeams::Install([this](const AskedMessage&) { return answer; },
                         [&typed](QDialog& dialog) {
                             auto* name =
                                 dialog.findChild<QLineEdit*>(QStringLiteral("CB_PickNames"));
                             EXPECT_NE(name, nullptr);
                             if (name == nullptr) {
                                 return int(QDialog::Rejected);
                             }
                             if (typed) {
                                 name->setText(QString::fromStdString(*typed));
                             }
                             return int(QDialog::Accepted);
                         },
                         [&](const QString& title) {
                             fileDialogs << title;
                             return QString::fromStdString(other);
                         });
    form.TagByNumbers("2-3", false, true);
    // True sends the two tagged references, so `other` grows from 2 to 4. The call with false
    // below sends a single reference.
    form.AppendToFile(true);
    EXPECT_EQ(fileDialogs, QStringList{"File to recieve tagged references"});
    TReferenceFile received;
    ASSERT_TRUE(received.Open(other).ok());
    EXPECT_EQ(received.RefCount(), 4);
    EXPECT_EQ(services_->Program().History().Entries(HistoryList::PickFile).front(), other);

    // The window's own file, through a link to it (names differing only in case are other files).
    DialogSeams::ClearLog();
    typed = dir_.File("alias.ref");
    // The link leads back to the window's own file. The append is refused with an error, and the
    // file still holds 4 references.
    std::filesystem::create_symlink(form.FileName(), *typed);
    form.AppendToFile(false);
    ASSERT_EQ(DialogSeams::Messages().size(), 1U);
    EXPECT_EQ(DialogSeams::Messages()[0].kind, MessageKind::Error);
    EXPECT_EQ(DialogSeams::Messages()[0].text,
              "Cannot copy references back to original reference file");
    EXPECT_EQ(form.File().RefCount(), 4);

    // A new name typed without folder and extension: a reference file in the default reference
    // directory, not in the program's working folder.
    SettingsStore store;
    ASSERT_TRUE(SetDefaultDirectory(store, DefaultDirectoryKind::References, dir_.Path().string()));
    // A bare name is completed to fresh.ref in the default reference directory. The history now
    // holds a destination, so no second file dialog opens.
    typed = "fresh";
    form.AppendToFile(false);
    TReferenceFile fresh;
    ASSERT_TRUE(fresh.Open(dir_.File("fresh.ref")).ok());
    EXPECT_EQ(fresh.RefCount(), 1);
    EXPECT_EQ(fileDialogs.size(), 1);
}

TEST_F(RefWinFormTest, TheGoButtonOpensTheChosenLink) {
    OpenText(test::JournalBlock("Ref1", "Author, A.", "Title.", "1990 (1) pp 1-2", "Journal",
                                "Online at http://example.org/paper.pdf today."));
    auto* links = Find<QComboBox>("CB_URLList");
    ASSERT_TRUE(Find<QWidget>("URLPanel")->isVisible());
    ASSERT_EQ(links->count(), 1);
    // The button hands the chosen address to DialogSeams::Opened instead of the desktop.
    QTest::mouseClick(Find<QPushButton>("BTN_GoURL"), Qt::LeftButton);
    ASSERT_EQ(DialogSeams::Opened().size(), 1U);
    EXPECT_EQ(DialogSeams::Opened()[0], QUrl("http://example.org/paper.pdf"));
}

TEST_F(RefWinFormTest, ADeletedFileDisconnectsWithItsMessage) {
    // The literal is split in two because a hex escape takes every hex digit that follows it;
    // without the split, the "c" of "cher" would become part of the escape.
    const std::string folder = "B\xC3\xBC"
                               "cher";
    std::filesystem::create_directory(dir_.Path() / folder);
    RefWinForm& form = OpenText(test::NumberedFile(2), folder + "/refs.ref");
    QSignalSpy gone(&form, &RefWinForm::Disconnected);
    std::filesystem::remove(path_);
    ASSERT_TRUE(gone.wait(5000));
    ASSERT_EQ(DialogSeams::Messages().size(), 1U);
    const QString said = DialogSeams::Messages()[0].text;
    EXPECT_TRUE(said.startsWith("Reference file \"")) << said.toStdString();
    EXPECT_TRUE(said.endsWith("\"\nhad to be disconnected.")) << said.toStdString();
    // The message must carry the folder name decoded, as the QString built with fromUtf8 shows.
    EXPECT_TRUE(said.contains(QString::fromUtf8("B\u00fccher/refs.ref"))) << said.toStdString();
}

// The status light of the detail panel says what the list's dot says (the list reads with the
// formal check, which the light once skipped).
TEST_F(RefWinFormTest, TheStatusLightAndTheListsDotAgree) {
    RefWinForm& form =
        OpenText(test::JournalBlock("A", "Adams, K.", "One.", "1999 (3) pp 1-2", "Science") +
                 test::JournalBlock("B", "Brown, L.", "Two.", "19x9 (3) pp 1-2", "Science"));
    form.NextReference();
    const QModelIndex row = List()->model()->index(1, 0);
    // The year "19x9" of the second reference makes it Suspect. The list's status role, the
    // light's tooltip and the status line all report the same result.
    EXPECT_EQ(row.data(ReferenceListModel::StatusRole).toInt(),
              static_cast<int>(RefStatus::Suspect));
    EXPECT_EQ(Find<QLabel>("Image1")->toolTip(), "Suspect reference format");
    EXPECT_EQ(services_->Status().Text(), "Suspect reference format");
    form.FirstReference();
    EXPECT_EQ(Find<QLabel>("Image1")->toolTip(), "Format seems formally correct");
}

// The tag count counts the references that can be tagged, as the list of a sorted order does:
// a deleted reference is none.
TEST_F(RefWinFormTest, TheTagCountLeavesDeletedReferencesOut) {
    RefWinForm& form = Open(5);
    // Deleting the first reference leaves 4 that can be tagged, so TagAll reaches 4/4, not 4/5.
    form.DeleteCurrent();
    EXPECT_EQ(Text("PANEL_TagInfo"), "Tagged: 0/4");
    form.TagAll();
    EXPECT_EQ(Text("PANEL_TagInfo"), "Tagged: 4/4");
}

// Tagging by an expression replaces the tags set by hand only when the user agrees; adding to the
// tagged references asks nothing. Moving on shows the window's last search again.
TEST_F(RefWinFormTest, TaggingByAnExpressionAsksBeforeReplacingTags) {
    RefWinForm& form = Open(6);
    form.TagByNumbers("1", true, true);
    answer = QMessageBox::No;
    // Reference 1 was tagged by hand. The expression asks before replacing it; the answer No keeps
    // only index 0, both in memory and in the tag file.
    form.FindOrTag(true, "Ref2 OR Ref5", false);
    ASSERT_EQ(DialogSeams::Messages().size(), 1U);
    EXPECT_TRUE(DialogSeams::Messages()[0].text.startsWith("A reference tagged in"))
        << DialogSeams::Messages()[0].text.toStdString();
    EXPECT_EQ(DialogSeams::Messages()[0].helpContext, help::kReplaceTags);
    EXPECT_EQ(form.File().TaggedSet().Members(), std::vector<int>{0});
    EXPECT_EQ(SavedTags(), 1);

    DialogSeams::ClearLog();
    // The fourth argument adds to the tags: no question is asked, and the search runs as "TAGGED
    // OR" followed by the expression, giving indices 0, 1 and 4.
    form.FindOrTag(true, "Ref2 OR Ref5", false, true);
    EXPECT_TRUE(DialogSeams::Messages().empty());
    EXPECT_EQ(form.File().TaggedSet().Members(), (std::vector<int>{0, 1, 4}));
    EXPECT_EQ(form.MessageText(), " Tagged with \"TAGGED OR Ref2 OR Ref5\"");

    answer = QMessageBox::Yes;
    // Answered Yes, the expression replaces all the tags with Ref3 and Ref4, indices 2 and 3, and
    // the tag file holds the same two.
    form.FindOrTag(true, "Ref3 OR Ref4", false);
    EXPECT_EQ(form.File().TaggedSet().Members(), (std::vector<int>{2, 3}));
    EXPECT_EQ(SavedTags(), 2);
    // The label is emptied so that the text read after the step can only come from the window
    // showing its last search again.
    Find<QLabel>("LocWinMsgText")->clear();
    form.NextReference();
    EXPECT_EQ(form.MessageText(), " Tagged with \"Ref3 OR Ref4\"");
}

// The tag area answers a click beside the check box too.
TEST_F(RefWinFormTest, AClickOnTheTagAreaTogglesTheTag) {
    RefWinForm& form = Open(3);
    auto* area = Find<QWidget>("PANEL_TagStatus");
    // The click lands five pixels inside the area's right edge, away from the check box, and still
    // toggles the tag.
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(area->width() - 5, area->height() / 2));
    EXPECT_TRUE(form.File().IsTagged(0));
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(area->width() - 5, area->height() / 2));
    EXPECT_FALSE(form.File().IsTagged(0));
}

// References dropped from another window are described in the question, as deleted ones are.
TEST_F(RefWinFormTest, TheDropQuestionDescribesTheReferences) {
    RefWinForm& form = Open(2);
    // The author "K\xF6hler" is written with a single non-ASCII byte. The question must show the
    // name decoded, and it names each dropped reference after a tab: two tabs for the two
    // references, which bring the file from 2 to 4.
    form.AppendDropped(
        test::JournalBlock("X", "K\xF6hler, K.", "Dropped.", "2001 (1) pp 1-2", "Science") +
        test::JournalBlock("Y", "Young, Y.; Zhou, Z.; Abe, A.", "Also.", "2002 (1) pp 1-2",
                           "Nature"));
    ASSERT_EQ(DialogSeams::Messages().size(), 1U);
    const QString question = DialogSeams::Messages()[0].text;
    EXPECT_TRUE(question.startsWith("Do you want to append 2 references to the file"))
        << question.toStdString();
    EXPECT_EQ(question.count(QLatin1Char('\t')), 2);
    EXPECT_TRUE(question.contains(QString::fromUtf8("\tK\u00f6hler"))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("\tYoung"))) << question.toStdString();
    EXPECT_EQ(form.File().RefCount(), 4);
}

// Pseudo-citations on the clipboard: the plain text keeps the label's characters.
TEST_F(RefWinFormTest, PseudoCitationsKeepTheLabelsCharacters) {
    RefWinForm& form = OpenText(
        test::JournalBlock("K", "K\xF6hler, K.", "Cloud water.", "2015 (1) pp 1-2", "Science"));
    modalResult = QDialog::Accepted;
    form.CreatePseudoCitations();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->text().contains(QString::fromUtf8("K\u00f6hler")))
        << copied->text().toStdString();
    // No replacement character means the label's non-ASCII character survived the trip to the
    // clipboard.
    EXPECT_FALSE(copied->text().contains(QChar::ReplacementCharacter));
}

// A link the desktop cannot open is reported.
TEST_F(RefWinFormTest, ALinkThatCannotBeOpenedIsReported) {
    OpenText(test::JournalBlock("Ref1", "Author, A.", "Title.", "1990 (1) pp 1-2", "Journal",
                                "Online at http://example.org/paper.pdf today."));
    // The predicate says every address fails, so the go button's open is refused and the message
    // with its help context is shown.
    DialogSeams::SetFailingAddresses([](const QUrl&) { return true; });
    QTest::mouseClick(Find<QPushButton>("BTN_GoURL"), Qt::LeftButton);
    ASSERT_EQ(DialogSeams::Messages().size(), 1U);
    EXPECT_EQ(DialogSeams::Messages()[0].text, "Cannot open\nhttp://example.org/paper.pdf");
    EXPECT_EQ(DialogSeams::Messages()[0].helpContext, help::kOpenLink);
}

// While another operation has the file the window shows its first reference and its selection
// timer stands still; afterwards it is back where it was.
TEST_F(RefWinFormTest, ABusyWindowShowsItsFirstReferenceUntilTheOperationEnds) {
    RefWinForm& form = Open(6);
    // True jumps to reference 4, index 3. Selecting rows 1 and 2 afterwards starts the selection
    // timer.
    form.JumpTo("4", true);
    SelectRows(1, 2);
    auto* timer = form.findChild<QTimer*>(QStringLiteral("WinRefTimer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    // While busy, the window is disabled, the timer is stopped and the first reference is shown.
    // Once the operation ends, the current reference is index 3 again.
    form.Document().SetBusy(true);
    EXPECT_FALSE(form.isEnabled());
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(form.File().CurrentIndex(), 0);
    EXPECT_EQ(Text("PANEL_RefNumb"), "1/6");
    form.Document().SetBusy(false);
    EXPECT_TRUE(form.isEnabled());
    EXPECT_EQ(form.File().CurrentIndex(), 3);
}

} // namespace
} // namespace cvx
