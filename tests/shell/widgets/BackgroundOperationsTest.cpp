// The main window's background operations: the lanes with their abort buttons and their limit,
// the index queue in the dual lane with its dialog, and the structure check whose faulty
// references become the tags.

#include "MainFormTestSupport.h"
#include "RefWinTestSupport.h"
#include "refstore/ReferenceFile.h"
#include "search/IndexState.h"
#include "search/WordIndexBuilder.h"
#include "search/widgets/IndexFileDlg.h"
#include "settings/NameLists.h"
#include "settings/SettingsStore.h"
#include "shell/widgets/RefWinForm.h"
#include "shell/widgets/StatusLine.h"
#include "support/FileBytes.h"
#include "support/ForwardingFileSystem.h"
#include "support/ReferenceText.h"
#include "support/TempDir.h"
#include "text/HelpTopics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace cvx {
namespace {

using test::CommandOf;
using test::RunCommand;
using test::ShowWith;
using test::WaitFor;

// Holds the reads of worker threads until released, so that a test can act while a build runs.
class HeldFileSystem : public test::ForwardingFileSystem {
public:
    // Worker threads wait here in 1 ms sleeps for as long as the hold is on, while the thread that
    // built the file system reads at once, so the window can still open files while a build is
    // stalled. Once the hold lifts, the read goes on to disk_ with the same path and outcome.
    std::unique_ptr<ReadableFile> OpenForRead(const std::string& path, Outcome& result) override {
        if (std::this_thread::get_id() != main_) {
            while (held_.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return disk_.OpenForRead(path, result);
    }
    // Set from the test thread and read by workers in their loop, so a change is seen at the next
    // poll.
    void Hold() { held_ = true; }
    void Release() { held_ = false; }

    // Declared after the main window, so that a test that fails while reads are held never
    // leaves the window's end waiting for them.
    struct ReleaseOnExit {
        HeldFileSystem& fs;
        // Locals are destroyed in reverse order, so this one, declared after the form, releases
        // the workers before the form's destructor waits for them.
        ~ReleaseOnExit() { fs.Release(); }
    };

private:
    // Captured when the fixture is built, on the test's thread, which is the thread that runs the
    // window.
    std::thread::id main_ = std::this_thread::get_id();
    // Atomic because the test thread writes it while worker threads read it.
    std::atomic<bool> held_{false};
};

class BackgroundOperationsTest : public test::GuiTest {
protected:
    // The texts of every message DialogSeams logged since its log was last cleared, in the order
    // they were asked.
    static std::vector<QString> Asked() {
        std::vector<QString> texts;
        for (const AskedMessage& m : DialogSeams::Messages()) {
            texts.push_back(m.text);
        }
        return texts;
    }
    // A substring match, so a test can check for a message without repeating all of its text.
    static bool AskedFor(const QString& part) {
        for (const QString& text : Asked()) {
            if (text.contains(part)) {
                return true;
            }
        }
        return false;
    }
    // Looks the child up by object name; a missing one records a failure that names it but does
    // not stop the test, and nullptr is returned.
    template <typename T> static T* Child(QObject& parent, const char* name) {
        auto* child = parent.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // An operation that runs until it is asked to abort.
    static StatusLine::Operation UntilAborted(MsgId kind, bool* ended = nullptr) {
        StatusLine::Operation operation;
        operation.kind = kind;
        operation.text = QStringLiteral("working");
        // Polls for an abort once per millisecond for at most 10000 rounds, so it runs at least
        // ten seconds unless aborted, and it reports Aborted either way.
        operation.work = [](Progress& progress) {
            for (int i = 0; i < 10000 && !progress.AbortRequested(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return Outcome::Aborted("stopped");
        };
        // The pointer is captured by value; when given, it receives whether the finished outcome
        // was an abort.
        operation.finished = [ended](const Outcome& outcome) {
            if (ended != nullptr) {
                *ended = outcome.aborted();
            }
        };
        return operation;
    }
    // Indices are 0-based, so the reference numbered 1 by the user shows up as 0.
    static std::vector<int> Tagged(const TReferenceFile& file) {
        std::vector<int> tagged;
        for (int i = 0; i < file.RefCount(); ++i) {
            if (file.IsTagged(i)) {
                tagged.push_back(i);
            }
        }
        return tagged;
    }
    // A file that cannot be opened counts as not usable; otherwise the index must report state 1
    // for exactly this field mask.
    static bool IndexUsable(const std::string& file, std::uint32_t mask) {
        TReferenceFile opened;
        return opened.Open(file) && IndexState(opened, mask) == 1;
    }

    test::TempDir dir_;
    // Shared by the tests that hand it to the form with SetJobFileSystem; it starts released.
    HeldFileSystem gate_;
};

TEST_F(BackgroundOperationsTest, AnAbortButtonAsksAndStopsItsLane) {
    MainForm form;
    form.show();
    // Lane B's row and the running count stay hidden until an operation takes the lane.
    auto* row = Child<QWidget>(form, "Panel4Msg_B");
    auto* running = Child<QLabel>(form, "ThreadCountsRunning");
    auto* abort = Child<QPushButton>(form, "BTN_Abort_B");
    EXPECT_EQ(abort->property("tag").toInt(), 66);
    EXPECT_TRUE(row->isHidden());
    EXPECT_TRUE(running->isHidden());

    bool aborted = false;
    // The first operation takes lane B, so its row shows and the running count shows 1.
    ASSERT_TRUE(form.Status().Run(UntilAborted(msg::Threads::DisplaySorting, &aborted)));
    EXPECT_FALSE(row->isHidden());
    EXPECT_FALSE(running->isHidden());
    EXPECT_TRUE(running->text().contains(QLatin1Char('1')));

    // No: the question names the operation, and it goes on.
    answer = QMessageBox::No;
    // With No as the answer, exactly one question is asked, naming the operation by its kind.
    QTest::mouseClick(abort, Qt::LeftButton);
    ASSERT_EQ(Asked().size(), 1U);
    EXPECT_EQ(Asked()[0], QStringLiteral("Do you want to abort the \"display sorting\" thread?"));
    // The wait gives a wrongly sent abort time to end the operation before the count is checked.
    QTest::qWait(30);
    EXPECT_EQ(form.Status().Running(), 1);

    answer = QMessageBox::Yes;
    QTest::mouseClick(abort, Qt::LeftButton);
    // Yes sends the abort; the work loop sees it within a millisecond and returns Aborted, which
    // the finished callback writes to aborted.
    ASSERT_TRUE(WaitFor([&] { return form.Status().Running() == 0; }));
    EXPECT_TRUE(aborted);
    EXPECT_TRUE(row->isHidden());
    EXPECT_TRUE(running->isHidden());
}

TEST_F(BackgroundOperationsTest, AFourthOperationIsRefused) {
    const std::string refs = dir_.Write("refs.ref", test::NumberedFile(20));
    MainForm form;
    RefWinForm* w = ShowWith(form, refs);
    ASSERT_NE(w, nullptr);
    // Lanes B, C and D take one endless operation each, in that order.
    for (const char* lane : {"Panel4Msg_B", "Panel4Msg_C", "Panel4Msg_D"}) {
        ASSERT_TRUE(form.Status().Run(UntilAborted(msg::Threads::Listing)));
        EXPECT_FALSE(Child<QWidget>(form, lane)->isHidden()) << lane;
    }
    // All three lanes are taken, so the fourth Run is refused.
    EXPECT_FALSE(form.Status().Run(UntilAborted(msg::Threads::Listing)));
    // A command that needs a lane tells the user and leaves the window as it was.
    RunCommand(form, "Sortdisplayorder1");
    // One message comes from the refused Run above and one from the sort command, both starting
    // with the same sentence.
    ASSERT_EQ(Asked().size(), 2U);
    for (const QString& text : Asked()) {
        EXPECT_TRUE(
            text.startsWith(QStringLiteral("Multiple program threads are already running.")))
            << text.toStdString();
    }
    EXPECT_FALSE(w->Busy());
    EXPECT_FALSE(form.Program().DisplaySortRunning());
    // The index creation has a lane of its own.
    EXPECT_TRUE(CommandOf(form, "Createindexfile1")->isEnabled());

    // Ends the three endless operations before the form is destroyed, otherwise each would run
    // about ten seconds.
    form.Status().AbortAndWait();
    ASSERT_TRUE(WaitFor([&] { return form.Status().Running() == 0; }));
}

// Two members of a group are indexed one after the other; the window of the one that is open is
// disabled while its index is built and maps its file anew afterwards.
TEST_F(BackgroundOperationsTest, TheQueueIndexesEveryMemberOfAGroup) {
    const std::string a = dir_.Write("a.ref", test::NumberedFile(30));
    const std::string b = dir_.Write("b.ref", test::NumberedFile(40));
    // A group of a, a name that does not exist, an empty file and b; only a and b are expected to
    // get an index, and no message is expected for the other two.
    const std::string empty = dir_.Write("empty.ref", "");
    {
        // The store lives in its own block, so it is gone before the form is built.
        SettingsStore store;
        ASSERT_TRUE(WriteFileGroup(store, "Pair", {a, dir_.File("gone.ref"), empty, b}));
    }
    MainForm form;
    const HeldFileSystem::ReleaseOnExit release{gate_};
    // From here the form's jobs read through gate_, so Hold can stall them.
    form.SetJobFileSystem(gate_);
    RefWinForm* w = ShowWith(form, b);
    ASSERT_NE(w, nullptr);
    // The dialog is expected to preselect the group Pair; the test switches to indexing the group
    // and checks the title box.
    onModal = [](QDialog& d) {
        auto* groups = d.findChild<QComboBox*>(QStringLiteral("CB_FileGroups"));
        EXPECT_EQ(groups->currentText(), QStringLiteral("Pair"));
        d.findChild<QRadioButton*>(QStringLiteral("RB_IndexFileGroup"))->setChecked(true);
        d.findChild<QCheckBox*>(QStringLiteral("CHECK_Title"))->setChecked(true);
        return static_cast<int>(QDialog::Accepted);
    };
    // Held before the command, so a's build stops at its first read and the queue can be seen
    // mid-way.
    gate_.Hold();
    RunCommand(form, "Createindexfile1");
    EXPECT_FALSE(CommandOf(form, "Createindexfile1")->isEnabled());
    auto* dual = Child<QWidget>(form, "PanelMsg_Dual");
    EXPECT_FALSE(dual->isHidden());
    // a.ref is built first although b is the open file, and the dual lane names it while it runs.
    EXPECT_TRUE(Child<QLabel>(form, "M_MsgPanelFile")->text().startsWith(QStringLiteral("a.ref")));
    EXPECT_EQ(Child<QPushButton>(form, "BTN_Abort_Dual")->property("tag").toInt(), -1);
    // b's window stays usable while only a's build runs; b is still waiting in the queue.
    EXPECT_FALSE(w->Busy()); // a's build runs; b waits
    gate_.Release();

    // Once a and b are done, the missing and empty members must have passed without asking the
    // user anything.
    ASSERT_TRUE(WaitFor([&] { return !form.IndexingBusy(); }));
    EXPECT_TRUE(Asked().empty());
    EXPECT_TRUE(dual->isHidden());
    EXPECT_EQ(form.Status().Text(), QStringLiteral("Indexing completed."));
    // 0x100A0 | 0x40 = 0x100E0, the mask both files' indexes must match after the title box was
    // checked.
    const std::uint32_t fields = 0x100A0 | (1U << 6);
    EXPECT_TRUE(IndexUsable(a, fields));
    EXPECT_TRUE(IndexUsable(b, fields));
    EXPECT_FALSE(w->Busy());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(CommandOf(form, "Createindexfile1")->isEnabled());
}

TEST_F(BackgroundOperationsTest, AnAbortedBuildKeepsTheIndexTheFileHad) {
    const std::string refs = dir_.Write("refs.ref", test::NumberedFile(50));
    // An index built before the form exists; its bytes are kept so that the aborted build can be
    // shown to leave them unchanged.
    ASSERT_TRUE(CreateWordIndex(FileSystem::Default(), refs, 0x100A0, nullptr));
    const std::string index = IndexFileOf(FileSystem::Default(), refs);
    const std::string before = test::ReadBytes(index);
    ASSERT_FALSE(before.empty());

    MainForm form;
    const HeldFileSystem::ReleaseOnExit release{gate_};
    form.SetJobFileSystem(gate_);
    RefWinForm* w = ShowWith(form, refs);
    ASSERT_NE(w, nullptr);
    // For an open file the dialog preselects the current file; BTN_CheckAll checks every field
    // box.
    onModal = [](QDialog& d) {
        EXPECT_TRUE(d.findChild<QRadioButton*>(QStringLiteral("RB_IndexCurFile"))->isChecked());
        d.findChild<QPushButton*>(QStringLiteral("BTN_CheckAll"))->click();
        return static_cast<int>(QDialog::Accepted);
    };
    // Held so the build cannot finish before the abort button is clicked.
    gate_.Hold();
    RunCommand(form, "Createindexfile1");
    // The window of the file is disabled while its index is built.
    EXPECT_TRUE(w->Busy());
    EXPECT_FALSE(w->isEnabled());
    EXPECT_FALSE(CommandOf(form, "Nextreference1")->isEnabled());
    EXPECT_FALSE(Child<QLabel>(form, "ThreadCountsRunning")->isHidden());

    // Clicking the dual lane's abort button asks once, naming the indexing thread.
    QTest::mouseClick(Child<QPushButton>(form, "BTN_Abort_Dual"), Qt::LeftButton);
    ASSERT_EQ(Asked().size(), 1U);
    EXPECT_EQ(Asked()[0], QStringLiteral("Do you want to abort the \"indexing\" thread?"));
    // Released only after the abort was asked for, so the worker sees the request when it resumes.
    gate_.Release();
    ASSERT_TRUE(WaitFor([&] { return !form.IndexingBusy(); }));
    EXPECT_EQ(form.Status().Text(), QStringLiteral("Indexing aborted."));
    // The index file still holds exactly the bytes it had before the aborted build.
    EXPECT_EQ(test::ReadBytes(index), before);
    EXPECT_TRUE(Child<QWidget>(form, "PanelMsg_Dual")->isHidden());
    EXPECT_TRUE(Child<QLabel>(form, "ThreadCountsRunning")->isHidden());
    EXPECT_FALSE(w->Busy());
    EXPECT_TRUE(CommandOf(form, "Nextreference1")->isEnabled());
    // Finishing after the abort adds no second message.
    EXPECT_EQ(Asked().size(), 1U);
}

// References 2 (year) and 4 (no volume) break the year rule; every name is well formed.
std::string FileWithFaultyYears() {
    // Four journal references with indices 0 to 3; B's year has a letter and D's source has no
    // volume part.
    return test::JournalBlock("A", "Adams, K.", "One.", "1999 (3) pp 1-2", "Science") +
           test::JournalBlock("B", "Brown, L.", "Two.", "19x9 (3) pp 1-2", "Science") +
           test::JournalBlock("C", "Cole, M.", "Three.", "2001 (4) pp 5-9", "Science") +
           test::JournalBlock("D", "Dunn, P.", "Four.", "2003 pp 5-9", "Science");
}

TEST_F(BackgroundOperationsTest, TheStructureCheckTagsTheFaultyReferences) {
    const std::string refs = dir_.Write("check.ref", FileWithFaultyYears());
    MainForm form;
    RefWinForm* w = ShowWith(form, refs);
    ASSERT_NE(w, nullptr);
    // Tags the reference numbered 1, index 0, so the check has a user tag to replace.
    w->TagByNumbers("1", true, true);

    // Cancelled: the scope chosen is kept, nothing runs.
    onModal = [](QDialog& d) {
        d.findChild<QRadioButton*>(QStringLiteral("RB_CheckJournal"))->setChecked(true);
        return static_cast<int>(QDialog::Rejected);
    };
    RunCommand(form, "Checkfilestructure1");
    // A cancelled dialog still stores the scope chosen in it, but nothing is started.
    EXPECT_EQ(SettingsStore().ReadInt(Setting::CheckType), 4);
    EXPECT_EQ(form.Status().Running(), 0);

    // Tags the user set are replaced only when the user agrees (No keeps them, and the check's
    // finds are not stored); the question names how many lose their tag.
    const struct {
        const char* button;
        // The first message expected: what the check found.
        QString says;
        // The answer given to the replace question.
        QMessageBox::StandardButton replace;
        // How the replace question must begin, which depends on how many tagged references would
        // lose their tag.
        QString asks;
        // The indices expected to be tagged after the round.
        std::vector<int> tagged;
    } scopes[] = {
        {"RB_CheckYear",
         QStringLiteral("2 references were found with suspected formal problems."),
         QMessageBox::No,
         QStringLiteral("A reference tagged in"),
         {0}},
        {"RB_CheckYear",
         QStringLiteral("2 references were found with suspected formal problems."),
         QMessageBox::Yes,
         QStringLiteral("A reference tagged in"),
         {1, 3}},
        // Nothing found: the tags are cleared.
        {"RB_CheckAuthor",
         QStringLiteral("No references with suspected formal problems found."),
         QMessageBox::Yes,
         QStringLiteral("2 references tagged in"),
         {}},
    };
    // The rounds share one window, so each starts from the tags the previous round left: {0}, then
    // {0} again after No, then {1, 3}.
    for (const auto& scope : scopes) {
        // Cleared so that Asked holds only this round's messages.
        DialogSeams::ClearLog();
        onModal = [&scope](QDialog& d) {
            // The last scope chosen is preset.
            EXPECT_FALSE(d.findChild<QRadioButton*>(QStringLiteral("RB_CheckAll"))->isChecked());
            d.findChild<QRadioButton*>(QString::fromLatin1(scope.button))->setChecked(true);
            return static_cast<int>(QDialog::Accepted);
        };
        answer = scope.replace;
        RunCommand(form, "Checkfilestructure1");
        // The check runs in the background, so right after the command the window is busy and the
        // command disabled.
        EXPECT_TRUE(w->Busy()) << scope.button;
        EXPECT_FALSE(CommandOf(form, "Checkfilestructure1")->isEnabled());
        ASSERT_TRUE(WaitFor([&] { return form.Status().Running() == 0 && !w->Busy(); }));
        // Each round asks two things: the check's result, then the question about replacing the
        // tags, which carries the replace-tags help topic.
        ASSERT_EQ(Asked().size(), 2U) << scope.button;
        EXPECT_EQ(Asked()[0], scope.says);
        EXPECT_TRUE(Asked()[1].startsWith(scope.asks)) << Asked()[1].toStdString();
        EXPECT_EQ(DialogSeams::Messages()[1].helpContext, help::kReplaceTags);
        EXPECT_EQ(Tagged(w->File()), scope.tagged) << scope.button;
        // The current reference moves to the first tagged one, or to 0 when nothing is tagged;
        // after the first round that is 0 as well.
        EXPECT_EQ(w->File().CurrentIndex(), scope.tagged.empty() ? 0 : scope.tagged.front());
        EXPECT_TRUE(CommandOf(form, "Checkfilestructure1")->isEnabled());
    }
    // The tags were saved: the file opened anew has none.
    TReferenceFile reopened;
    // The last round cleared the tags with Yes, so a fresh open of the file must see no tags
    // saved.
    ASSERT_TRUE(reopened.Open(refs));
    EXPECT_EQ(reopened.TaggedCount(), 0);
}

} // namespace
} // namespace cvx
