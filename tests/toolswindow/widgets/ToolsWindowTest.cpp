// The tools window as a user drives it, each page's result set beside what citavox-cli writes
// for the same files with the same settings: an import, a sort, a comparison's two writes, an
// export in each layout, a list in each output and a completed manuscript. Besides: downloads and
// manuscripts dropped on the main window, files that are no reference files, and closing the
// window while an operation runs.

#include "shell/widgets/MainForm.h"
#include "storage/FileSystem.h"
#include "storage/WriteLock.h"
#include "support/FileBytes.h"
#include "support/SharedSamples.h"
#include "support/TempDir.h"
#include "support/widgets/GuiTest.h"
#include "text/widgets/DialogSeams.h"
#include "text/widgets/RichEditDA.h"
#include "toolswindow/widgets/FileToolsDlg.h"
#include "toolswindow/widgets/ImportPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <functional>
#include <optional>

namespace cvx {
namespace {

namespace fs = std::filesystem;
using test::WaitFor;

// Each test gets a fresh main window wired to provider_, while dir_ is the test's folder where
// every input and both the window's and the command line's outputs live side by side. Helpers
// drive widgets by object name, so a renamed widget makes Find fail and returns null.
class ToolsWindowTest : public test::GuiTest {
protected:
    // GuiTest::SetUp runs before the main window exists. The window keeps a pointer to provider_,
    // a fixture member that lives as long as the window does.
    void SetUp() override {
        GuiTest::SetUp();
        form_ = std::make_unique<MainForm>();
        form_->SetToolsProvider(&provider_);
        form_->show();
    }
    // Resetting form_ here ends the main window and its child dialogs, the tools dialog among
    // them, before the base class tears down.
    void TearDown() override {
        form_.reset();
        GuiTest::TearDown();
    }

    // A copy of a file of examples/ in the test's folder.
    std::string Example(const std::string& name) {
        // The copy goes into the test's folder, so files written next to it, and any companion
        // files, stay out of examples/.
        const std::string to = dir_.File(name);
        // overwrite_existing lets a test ask twice for the same example without copy_file
        // throwing.
        fs::copy_file(std::string(CITAVOX_EXAMPLES_DIR) + "/" + name, to,
                      fs::copy_options::overwrite_existing);
        return to;
    }

    // citavox-cli with the settings this test's window uses.
    int Cli(const QStringList& args) {
        // Runs the command line synchronously in a child process. It gets the parent's
        // environment, but its configuration root is moved so that it reads the settings file this
        // process's QSettings uses.
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // fileName() is the path of the settings file. For a file at .../cfg/Org/App.conf, dir()
        // is .../cfg/Org, and appending /.. makes the child's XDG_CONFIG_HOME .../cfg, so it finds
        // Org/App.conf there too.
        const QFileInfo settings(
            QSettings(QStringLiteral("Brimso"), QStringLiteral("Citavox")).fileName());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"),
                   settings.dir().absolutePath() + QStringLiteral("/.."));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(CITAVOX_CLI), args);
        // The wait is bounded at 30,000 ms, and a run that outlasts it fails this EXPECT.
        EXPECT_TRUE(process.waitForFinished(30000));
        return process.exitCode();
    }

    // ShowTools brings up the tools dialog on the given page. The dialog is then looked up by
    // object name among the main window's children, so repeated calls return the same dialog while
    // it exists.
    FileToolsDlg& Tools(ToolsPage page) {
        form_->ShowTools(page);
        auto* tools = form_->findChild<FileToolsDlg*>(QStringLiteral("TFileToolsDlg"));
        EXPECT_NE(tools, nullptr);
        return *tools;
    }
    // A missing child fails the EXPECT, naming the widget, but the test goes on with the returned
    // pointer.
    template <typename T> T* Find(QWidget& in, const char* name) {
        T* found = in.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Clearing first means the edit ends up holding exactly text. Key clicks send real key events,
    // so handlers that react to the user's editing run as they would for a typed entry.
    static void Type(QLineEdit* edit, const std::string& text) {
        edit->clear();
        QTest::keyClicks(edit, QString::fromStdString(text));
    }
    // A failed ASSERT inside this void helper only returns from the helper, and the calling test
    // carries on. A disabled button is reported and is not clicked.
    void Click(QWidget& in, const char* name) {
        auto* button = Find<QPushButton>(in, name);
        ASSERT_TRUE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // True once the dialog reports no running operation. False if WaitFor's own time limit passes
    // first, which callers turn into a failed ASSERT.
    bool Idle(FileToolsDlg& tools) {
        return WaitFor([&tools] { return tools.OperationsRunning() == 0; });
    }

    // Members are destroyed in reverse order, so form_ goes before provider_ and dir_ even without
    // TearDown.
    test::TempDir dir_;
    FileToolsProvider provider_;
    std::unique_ptr<MainForm> form_;
};

// Each row a download of another kind: the window detects its type, and the file it writes is
// byte for byte the command line's.
TEST_F(ToolsWindowTest, ImportWritesWhatTheCommandLineWrites) {
    // The rows read shared sample downloads, so the test skips when they are absent.
    CITAVOX_SKIP_WITHOUT_SAMPLES();
    struct Row {
        const char* download;
        const char* why;
    };
    const Row rows[] = {
        {"ris/asreview_embase.ris", "RIS with CR LF line ends"},
        {"medline/reflib-medline_cancer.nbib", "PubMed's MEDLINE layout"},
        {"wos/jabref_IsiImporterTestWOS.isi", "Web of Science tagged fields"},
        {"bibtex/rayyan-plugins_example1.bib", "BibTeX entries"},
    };
    // One dialog serves every row; each row queues another download on the same import page.
    FileToolsDlg& tools = Tools(ToolsPage::Import);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // The download is copied into the test folder so both outputs are written beside it.
        const std::string source = dir_.File(fs::path(row.download).filename().string());
        fs::copy_file(test::SamplePath(row.download), source, fs::copy_options::overwrite_existing);
        // The window's output and the command line's output for each row get their own names,
        // derived from the download's name.
        const std::string ours = source + ".gui.ref";
        const std::string theirs = source + ".cli.ref";
        tools.Import().QueueDownload(source);
        // A nonzero source type means the page recognised the download's kind on its own, with no
        // type chosen by the test.
        EXPECT_NE(tools.Import().CurrentSourceType(), 0);
        Type(Find<QLineEdit>(tools, "EDIT_ImportDestinationFile"), ours);
        Click(tools, "START_Import");
        // The output is read only after the import lane is idle; earlier it may be incomplete.
        ASSERT_TRUE(Idle(tools));
        EXPECT_TRUE(Find<QWidget>(tools, "PANEL_CONVRESULT")->isVisibleTo(&tools));
        ASSERT_EQ(Cli({QStringLiteral("import"), QString::fromStdString(source),
                       QString::fromStdString(theirs)}),
                  0);
        // Both sides used the same settings through Cli's environment, so any byte that differs is
        // a difference between the window and the command line.
        EXPECT_EQ(test::ReadBytes(ours), test::ReadBytes(theirs));
    }
}

// Importing into the destination of the previous import asks; Append adds, Cancel leaves it.
TEST_F(ToolsWindowTest, ImportAsksBeforeAppendingToAnExistingFile) {
    CITAVOX_SKIP_WITHOUT_SAMPLES();
    const std::string source = dir_.File("embase.ris");
    fs::copy_file(test::SamplePath("ris/asreview_embase.ris"), source);
    const std::string destination = dir_.File("lib.ref");
    FileToolsDlg& tools = Tools(ToolsPage::Import);
    // The first import writes into a fresh destination. Its bytes are kept as `once` to show that
    // a cancelled second import leaves the file alone.
    tools.Import().QueueDownload(source);
    Type(Find<QLineEdit>(tools, "EDIT_ImportDestinationFile"), destination);
    Click(tools, "START_Import");
    ASSERT_TRUE(Idle(tools));
    const std::string once = test::ReadBytes(destination);

    std::vector<std::string> asked;
    // Every modal dialog from here on goes through this seam. The seam records the dialog's object
    // name, presses its Cancel button and returns the result that click set.
    onModal = [&asked](QDialog& dialog) {
        asked.push_back(dialog.objectName().toStdString());
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("BTN_Cancel")),
                          Qt::LeftButton);
        return dialog.result();
    };
    // Queuing the same download again, while the destination edit still names the file just
    // written, is what makes the page ask.
    tools.Import().QueueDownload(source);
    Click(tools, "START_Import");
    // Exactly one modal dialog, the message dialog, was raised before anything was written.
    EXPECT_EQ(asked, std::vector<std::string>{"TVoxMsgDlg"});
    EXPECT_EQ(test::ReadBytes(destination), once) << "Cancel writes nothing";

    onModal = [](QDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("BTN_Append")),
                          Qt::LeftButton);
        return dialog.result();
    };
    // No new QueueDownload here: after Cancel the download queued at the second start stays
    // queued, so this start imports it into the same destination with Append.
    Click(tools, "START_Import");
    ASSERT_TRUE(Idle(tools));
    const std::string theirs = dir_.File("cli.ref");
    // A new import followed by an --append import gives the command line the same two-step history
    // as the destination.
    ASSERT_EQ(Cli({QStringLiteral("import"), QString::fromStdString(source),
                   QString::fromStdString(theirs)}),
              0);
    ASSERT_EQ(Cli({QStringLiteral("import"), QStringLiteral("--append"),
                   QString::fromStdString(source), QString::fromStdString(theirs)}),
              0);
    EXPECT_EQ(test::ReadBytes(destination), test::ReadBytes(theirs));
}

// The common text as the user sets, replaces, keeps and clears it: the button's tip names the
// text in force, its own hint stays (once) for the status line, and imports insert exactly the
// text in force.
TEST_F(ToolsWindowTest, CommonTextIsShownOnItsButtonAndInsertedUntilCleared) {
    // Two RIS records with CR LF line ends, and neither contains either common text. Any
    // occurrence of a common text in an output therefore comes from the insertion.
    const std::string source = dir_.Write(
        "two.ris", "TY  - JOUR\r\nAU  - Writer, Anne\r\nTI  - A paper\r\nJO  - Journal of "
                   "Tests\r\nPY  - 2001\r\nER  - \r\n\r\nTY  - JOUR\r\nAU  - Author, Ben\r\n"
                   "TI  - Another paper\r\nJO  - Journal of Tests\r\nPY  - 2002\r\nER  - \r\n");
    FileToolsDlg& tools = Tools(ToolsPage::Import);
    auto* button = Find<QPushButton>(tools, "BTN_CommonLabel");
    auto* defined = Find<QLabel>(tools, "IM_IndicateLabelDefined");
    // The button's own hint is taken before any common text exists. It is the tooltip's value
    // whenever no text is in force, and the status tip's value always.
    const QString ownHint = button->statusTip();
    struct Row {
        std::optional<const char*> typed; // nullopt: Cancel
        const char* inForce;              // empty: none
        const char* why;
    };
    const Row rows[] = {
        {"Shelf B", "Shelf B", "a first text"},
        {"Read in May", "Read in May", "a second text replaces it; the hint does not pile up"},
        {std::nullopt, "Read in May", "Cancel keeps the text in force"},
        {"", "", "an emptied text is no longer inserted"},
    };
    // Each row imports into its own destination, import1.ref to import4.ref, so one row's output
    // cannot carry another row's text.
    int imports = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // The seam captures row by reference. That holds because row lives for the whole iteration
        // in which the modal opens.
        onModal = [&row](QDialog& dialog) {
            if (!row.typed) {
                dialog.reject();
            } else {
                // The dialog's rich edit is cleared and typed into, so an empty typed string
                // leaves it empty and then accepts. That is how the fourth row clears the text.
                auto* edit = dialog.findChild<RichEditDA*>(QStringLiteral("REDA_CommonLabel"));
                edit->clear();
                QTest::keyClicks(edit, QString::fromLatin1(*row.typed));
                dialog.accept();
            }
            return dialog.result();
        };
        Click(tools, "BTN_CommonLabel");
        const std::string inForce = row.inForce;
        // The indicator label is visible exactly when a text is in force.
        EXPECT_EQ(defined->isVisibleTo(&tools), !inForce.empty());
        EXPECT_EQ(button->toolTip().toStdString(),
                  inForce.empty() ? ownHint.toStdString() : "\"" + inForce + "\"");
        // Checked on every row: after two texts the status tip is still only the button's own
        // hint, not the hint followed by earlier texts.
        EXPECT_EQ(button->statusTip(), ownHint);

        const std::string destination = dir_.File("import" + std::to_string(++imports) + ".ref");
        tools.Import().QueueDownload(source);
        Type(Find<QLineEdit>(tools, "EDIT_ImportDestinationFile"), destination);
        Click(tools, "START_Import");
        ASSERT_TRUE(Idle(tools));
        const std::string written = test::ReadBytes(destination);
        // Each known text must appear in the output if and only if it is the one in force. On the
        // Cancel row, "Read in May" must be present and "Shelf B" absent.
        for (const char* text : {"Shelf B", "Read in May"}) {
            EXPECT_EQ(written.find(text) != std::string::npos, inForce == text) << text;
        }
    }
}

// What is refused before anything starts, and that nothing was written.
TEST_F(ToolsWindowTest, BadDestinationsAreRefusedBeforeTheImportStarts) {
    CITAVOX_SKIP_WITHOUT_SAMPLES();
    const std::string source = dir_.File("embase.ris");
    fs::copy_file(test::SamplePath("ris/asreview_embase.ris"), source);
    // A folder with an ordinary name, so only its being a folder can make the page refuse it.
    fs::create_directory(dir_.File("folder"));
    const std::string heldText = " R1\r\n Writer, A.\r\n A title.\r\n 2001\r\n A Journal\r\n\r\n";
    const std::string held = dir_.Write("held.ref", heldText);
    // The lock is held until the test ends, so the import must meet it as another writer's file.
    WriteLock otherWriter;
    ASSERT_TRUE(otherWriter.TryAcquire(FileSystem::Default(), held));
    struct Row {
        std::string destination;
        const char* why;
    };
    const Row rows[] = {
        {dir_.File("folder"), "a folder"},
        {source, "the download itself"},
        {dir_.File("lib.map"), "a companion's name"},
        {held, "a file another writer holds"},
    };
    FileToolsDlg& tools = Tools(ToolsPage::Import);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Clearing the log per row lets the check below count only this row's message.
        DialogSeams::ClearLog();
        tools.Import().QueueDownload(source);
        Type(Find<QLineEdit>(tools, "EDIT_ImportDestinationFile"), row.destination);
        auto* start = Find<QPushButton>(tools, "START_Import");
        // Some destinations may already disable Start. Where it is enabled, the click must end in
        // exactly one message and no operation.
        if (start->isEnabled()) {
            QTest::mouseClick(start, Qt::LeftButton);
            EXPECT_EQ(DialogSeams::Messages().size(), 1U);
        }
        EXPECT_EQ(tools.OperationsRunning(), 0);
    }
    // Neither the download used as a destination nor the held file changed, and the companion name
    // was never created.
    EXPECT_EQ(test::ReadBytes(source),
              test::ReadBytes(test::SamplePath("ris/asreview_embase.ris")));
    EXPECT_FALSE(fs::exists(dir_.File("lib.map")));
    EXPECT_EQ(test::ReadBytes(held), heldText);
}

// A download of 100,000 short journal articles in RIS.
std::string LargeDownload(const test::TempDir& dir) {
    // Records count from 1 to 100,000. The year is 1950 + i % 70 and the start page is i % 900, so
    // i = 71 gives PY 1951 and SP 71. Every record ends in a blank CR LF line.
    std::string text;
    for (int i = 1; i <= 100'000; ++i) {
        const std::string n = std::to_string(i);
        text += "TY  - JOUR\r\nAU  - Writer" + n + ", Anne\r\nTI  - The matter of paper " + n +
                "\r\nJO  - Journal of Tests\r\nPY  - " + std::to_string(1950 + i % 70) +
                "\r\nSP  - " + std::to_string(i % 900) + "\r\nER  - \r\n\r\n";
    }
    return dir.Write("large.ris", text);
}

// An import of 100,000 records stopped midway, by the lane's abort button or by closing the
// window or the program, keeps whole references: the destination is the beginning of what the
// whole import writes, cut after a reference. Closing asks first; No leaves the import running.
TEST_F(ToolsWindowTest, StoppingALargeImportKeepsWholeReferences) {
    // The command line's import of the whole download is the reference output that every stopped
    // import must be a prefix of.
    const std::string source = LargeDownload(dir_);
    const std::string whole = dir_.File("whole.ref");
    ASSERT_EQ(Cli({QStringLiteral("import"), QString::fromStdString(source),
                   QString::fromStdString(whole)}),
              0);
    const std::string all = test::ReadBytes(whole);
    struct Row {
        const char* destination;
        std::function<void(FileToolsDlg&)> stop;
        const char* why;
    };
    const Row rows[] = {
        {"aborted.ref",
         [this](FileToolsDlg&) {
             // The abort button for the import sits on the main window, beside the progress bar of
             // the same lane.
             QTest::mouseClick(Find<QPushButton>(*form_, "BTN_Abort_B"), Qt::LeftButton);
         },
         "the abort button of the import's lane"},
        {"closed.ref",
         [this](FileToolsDlg& tools) {
             // With No answered, close() returns false, the single question is logged, and the
             // import keeps running. Yes then lets the tools window close.
             answer = QMessageBox::No;
             EXPECT_FALSE(tools.parentWidget()->close());
             EXPECT_EQ(tools.OperationsRunning(), 1) << "No keeps the import running";
             ASSERT_EQ(DialogSeams::Messages().size(), 1U);
             EXPECT_EQ(DialogSeams::Messages()[0].kind, MessageKind::Question);
             answer = QMessageBox::Yes;
             EXPECT_TRUE(tools.parentWidget()->close());
         },
         "closing the tools window"},
        {"quit.ref",
         [this](FileToolsDlg&) {
             // Closing the main window goes through the tools window's question too; one message
             // is logged, and Yes lets both close.
             answer = QMessageBox::Yes;
             EXPECT_TRUE(form_->close());
             ASSERT_EQ(DialogSeams::Messages().size(), 1U) << "the tools window asked";
         },
         "closing the program"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // The previous row may have closed the dialog. Waiting until none exists, or the existing
        // one is shown, keeps Tools from picking up a dialog that is still closing.
        ASSERT_TRUE(WaitFor([this] {
            return form_->findChild<FileToolsDlg*>() == nullptr ||
                   form_->findChild<FileToolsDlg*>()->isVisible();
        }));
        FileToolsDlg& tools = Tools(ToolsPage::Import);
        tools.Import().QueueDownload(source);
        const std::string destination = dir_.File(row.destination);
        Type(Find<QLineEdit>(tools, "EDIT_ImportDestinationFile"), destination);
        Click(tools, "START_Import");
        auto* bar = Find<QProgressBar>(*form_, "M_ProgressBarB");
        // Waiting for the bar to move past zero makes the stop land after writing has begun, so
        // the stop happens mid-import rather than before the start.
        ASSERT_TRUE(WaitFor([bar] { return bar->value() > 0; }));
        // The log is cleared only now, so the closing rows count just the messages their stop
        // raised.
        DialogSeams::ClearLog();
        row.stop(tools);
        // Either the dialog is gone with its window or its lane has wound down; the destination is
        // read only after that.
        ASSERT_TRUE(WaitFor([this] {
            return form_->findChild<FileToolsDlg*>() == nullptr ||
                   form_->findChild<FileToolsDlg*>()->OperationsRunning() == 0;
        }));
        // A stop before anything was flushed may leave no file, which counts as an empty prefix.
        const std::string kept = fs::exists(destination) ? test::ReadBytes(destination) : "";
        EXPECT_LT(kept.size(), all.size()) << "stopped before its end";
        // compare returns 0 when `all` starts with the bytes kept. For example, 40 kept bytes must
        // equal the first 40 bytes of the whole import.
        EXPECT_EQ(all.compare(0, kept.size(), kept), 0);
        EXPECT_TRUE(kept.empty() || kept.ends_with("\r\n\r\n")) << "cut after a reference";
    }
}

TEST_F(ToolsWindowTest, SortWritesWhatTheCommandLineWrites) {
    const std::string refs = Example("refs.ref");
    FileToolsDlg& tools = Tools(ToolsPage::Sort);
    Type(Find<QLineEdit>(tools, "EDIT_UnsortedFile"), refs);
    // setCurrentIndex alone does not emit activated, which Qt raises only for user choices. The
    // test emits it itself so the page's handler for a chosen order runs.
    Find<QComboBox>(tools, "CB_SortingOrder")->setCurrentIndex(1);
    Find<QComboBox>(tools, "CB_SortingOrder")->activated(1);
    Type(Find<QLineEdit>(tools, "EDIT_SortedFile"), dir_.File("gui.ref"));
    Click(tools, "BTN_StartSorting");
    ASSERT_TRUE(Idle(tools));
    EXPECT_TRUE(Find<QWidget>(tools, "PANEL_SortResult")->isVisibleTo(&tools));
    // The command line gets no order argument; it runs with the same settings through Cli's
    // environment.
    ASSERT_EQ(Cli({QStringLiteral("sort"), QString::fromStdString(refs),
                   QString::fromStdString(dir_.File("cli.ref"))}),
              0);
    EXPECT_EQ(test::ReadBytes(dir_.File("gui.ref")), test::ReadBytes(dir_.File("cli.ref")));
}

// A sorted file that another writer holds is refused at the start, not waited for.
TEST_F(ToolsWindowTest, SortRefusesASortedFileAnotherWriterHolds) {
    const std::string refs = Example("refs.ref");
    const std::string held = dir_.Write("held.ref", " R1\r\n Writer, A.\r\n A title.\r\n\r\n");
    WriteLock otherWriter;
    ASSERT_TRUE(otherWriter.TryAcquire(FileSystem::Default(), held));
    FileToolsDlg& tools = Tools(ToolsPage::Sort);
    Type(Find<QLineEdit>(tools, "EDIT_UnsortedFile"), refs);
    Type(Find<QLineEdit>(tools, "EDIT_SortedFile"), held);
    // Only messages raised by this start are counted. The lock is held, so the page must refuse
    // with one message and start no operation.
    DialogSeams::ClearLog();
    Click(tools, "BTN_StartSorting");
    EXPECT_EQ(DialogSeams::Messages().size(), 1U);
    EXPECT_EQ(tools.OperationsRunning(), 0);
    EXPECT_EQ(test::ReadBytes(held), " R1\r\n Writer, A.\r\n A title.\r\n\r\n");
}

TEST_F(ToolsWindowTest, CompareWritesCommonAndUniqueAsTheCommandLine) {
    const std::string refs = Example("refs.ref");
    // The filter holds the first half of the references.
    const std::string text = test::ReadBytes(refs);
    // Each round moves cut past the next blank CR LF line. After 20 rounds, cut sits just after
    // the 20th reference, and the filter holds the first 20 references.
    std::size_t cut = 0;
    for (int blocks = 0; blocks < 20; ++blocks) {
        cut = text.find("\r\n\r\n", cut) + 4;
    }
    const std::string filter = dir_.Write("filter.ref", text.substr(0, cut));
    FileToolsDlg& tools = Tools(ToolsPage::Compare);
    Type(Find<QLineEdit>(tools, "EDIT_FilterFile"), filter);
    Type(Find<QLineEdit>(tools, "EDIT_NewFile"), refs);
    Click(tools, "BTN_StartCompare");
    ASSERT_TRUE(Idle(tools));
    for (const char* which : {"common", "unique"}) {
        SCOPED_TRACE(which);
        const std::string ours = dir_.File(std::string(which) + ".gui.ref");
        // Reinstalling the seams per pass makes the save dialog hand back this pass's file name.
        // Messages are answered Yes and other modals return 0.
        DialogSeams::Install([](const AskedMessage&) { return QMessageBox::Yes; },
                             [](QDialog&) { return 0; },
                             [&ours](const QString&) { return QString::fromStdString(ours); });
        Click(tools,
              std::string(which) == "common" ? "BTN_SaveCommonFiles" : "BTN_SaveUniqueFiles");
        const std::string theirs = dir_.File(std::string(which) + ".cli.ref");
        // --write picks the same side of the comparison as the button clicked in the window, and
        // it takes the same argument order: the references, then the filter.
        ASSERT_EQ(Cli({QStringLiteral("compare"), QString::fromStdString(refs),
                       QString::fromStdString(filter), QStringLiteral("--write"),
                       QString::fromLatin1(which), QString::fromStdString(theirs)}),
                  0);
        EXPECT_EQ(test::ReadBytes(ours), test::ReadBytes(theirs));
    }
}

TEST_F(ToolsWindowTest, ExportWritesEachLayoutAsTheCommandLine) {
    const std::string refs = Example("refs.ref");
    const char* layouts[] = {"medline", "ris", "bibtex", "csl-json"};
    FileToolsDlg& tools = Tools(ToolsPage::Export);
    Type(Find<QLineEdit>(tools, "EDIT_ExportRefFile"), refs);
    // Typing the reference file fills in the output name before any layout is chosen.
    EXPECT_EQ(Find<QLineEdit>(tools, "EDIT_ExportOutputFile")->text().toStdString(),
              dir_.File("refs.txt"))
        << "the output is named after the file, with the last export's extension";
    // The index into the combo box is the index into layouts, so the test relies on the box
    // listing these four layouts in this order.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(layouts[i]);
        const std::string ours = dir_.File(std::string(layouts[i]) + ".gui");
        auto* box = Find<QComboBox>(tools, "CB_ExportFormats");
        // As on the sort page, activated is emitted by hand because setCurrentIndex does not emit
        // it.
        box->setCurrentIndex(i);
        box->activated(i);
        Type(Find<QLineEdit>(tools, "EDIT_ExportOutputFile"), ours);
        Click(tools, "BTN_ExportReferences");
        ASSERT_TRUE(Idle(tools));
        const std::string theirs = dir_.File(std::string(layouts[i]) + ".cli");
        ASSERT_EQ(Cli({QStringLiteral("export"), QString::fromStdString(refs),
                       QString::fromStdString(theirs), QStringLiteral("--as"),
                       QString::fromLatin1(layouts[i])}),
                  0);
        EXPECT_EQ(test::ReadBytes(ours), test::ReadBytes(theirs));
    }
}

TEST_F(ToolsWindowTest, ListWritesEachOutputAsTheCommandLine) {
    const std::string refs = Example("refs.ref");
    struct Row {
        int entry; // of the output list
        const char* as;
    };
    // Entry 2 of the output list is skipped; each row pairs a list entry with the command line's
    // --as name.
    const Row rows[] = {{0, "text"}, {1, "rtf"}, {3, "latex"}};
    // Ok answers the question the page asks before listing many references, for every row.
    answer = QMessageBox::Ok; // the question before a list of many references
    FileToolsDlg& tools = Tools(ToolsPage::List);
    Type(Find<QLineEdit>(tools, "EDIT_ListRefName"), refs);
    auto* style = Find<QComboBox>(tools, "CB_FormatForLists");
    // The style is found by its visible text, so the test fails at the ASSERT rather than picking
    // a wrong entry when apa is not offered.
    const int apa = style->findText(QStringLiteral("apa"));
    ASSERT_GE(apa, 0);
    style->setCurrentIndex(apa);
    style->activated(apa);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.as);
        auto* box = Find<QComboBox>(tools, "CB_ListDestination");
        box->setCurrentIndex(row.entry);
        box->activated(row.entry);
        const std::string ours = dir_.File(std::string(row.as) + ".gui");
        Type(Find<QLineEdit>(tools, "EDIT_ListoutputName"), ours);
        Click(tools, "BTN_CreateAList");
        ASSERT_TRUE(Idle(tools));
        const std::string theirs = dir_.File(std::string(row.as) + ".cli");
        ASSERT_EQ(Cli({QStringLiteral("makelist"), QString::fromStdString(refs),
                       QString::fromStdString(theirs), QStringLiteral("--as"),
                       QString::fromLatin1(row.as)}),
                  0);
        EXPECT_EQ(test::ReadBytes(ours), test::ReadBytes(theirs));
    }
}

TEST_F(ToolsWindowTest, CompletionGivesTheCommandLinesOutput) {
    // Only copied, so the test folder holds refs.ref beside the manuscript for both the window's
    // run and the command line's run.
    Example("refs.ref");
    const std::string manuscript = Example("manuscript.rtf");
    FileToolsDlg& tools = Tools(ToolsPage::Document);
    tools.SetDocumentName(manuscript);
    auto* style = Find<QComboBox>(tools, "CB_FormatFiles");
    const int apa = style->findText(QStringLiteral("apa"));
    ASSERT_GE(apa, 0);
    style->setCurrentIndex(apa);
    style->activated(apa);
    // No Idle wait follows, so the output must already exist when the click returns.
    Click(tools, "BTN_CompleteDoc");
    const std::string output = dir_.File("manuscript_OUT.rtf");
    ASSERT_TRUE(fs::exists(output));
    EXPECT_TRUE(Find<QPushButton>(tools, "BTN_OpenDocument")->isEnabled());
    const std::string ours = test::ReadBytes(output);
    // The window's output is removed so that the command line writes its own file under the same
    // name, and a leftover file cannot pass for the command line's.
    fs::remove(output);
    ASSERT_EQ(Cli({QStringLiteral("complete"), QString::fromStdString(manuscript),
                   QStringLiteral("--format"), QStringLiteral("apa")}),
              0);
    EXPECT_EQ(ours, test::ReadBytes(output));
}

// A drop: downloads queue on the import page, a manuscript goes to the document page; neither
// is mapped.
TEST_F(ToolsWindowTest, DroppedDownloadsAndManuscriptsOpenTheirPages) {
    CITAVOX_SKIP_WITHOUT_SAMPLES();
    const std::string ris = dir_.File("embase.ris");
    fs::copy_file(test::SamplePath("ris/asreview_embase.ris"), ris);
    const std::string manuscript = Example("manuscript.rtf");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(ris)),
                  QUrl::fromLocalFile(QString::fromStdString(manuscript))});
    // The drag-enter event must be accepted first; otherwise the drop that follows would not be a
    // valid drop on the window.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &drop);
    auto* tools = form_->findChild<FileToolsDlg*>();
    ASSERT_NE(tools, nullptr);
    // The download lands in the import page's source field and its type is detected. The
    // manuscript fills the document name, and the document page ends up in front.
    EXPECT_EQ(Find<QLineEdit>(*tools, "EDIT_Databasedump")->text().toStdString(), ris);
    EXPECT_NE(tools->Import().CurrentSourceType(), 0);
    EXPECT_EQ(Find<QLineEdit>(*tools, "EDIT_DocumentName")->text().toStdString(), manuscript);
    EXPECT_EQ(Find<QTabWidget>(*tools, "ToolsTabPage")->currentWidget()->objectName(),
              QStringLiteral("Tool_Document"));
    // Neither dropped file gets a companion map, since only queuing and naming took place.
    EXPECT_FALSE(fs::exists(dir_.File("embase.map")));
    EXPECT_FALSE(fs::exists(dir_.File("manuscript.map")));
}

// Files that are no reference files are said what they seem to be and never mapped.
TEST_F(ToolsWindowTest, FilesThatAreNoReferenceFilesAreNeverMapped) {
    struct Row {
        const char* name;
        std::string bytes;
        const char* why;
    };
    const Row rows[] = {
        {"notes.txt", "Shopping list\neggs\n", "text of no known kind"},
        {"image.ref", std::string("\x89PNG\r\n\x1a\n\0\0\0", 12), "binary bytes named .ref"},
        {"empty.ref", "", "an empty file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        DialogSeams::ClearLog();
        const std::string file = dir_.Write(row.name, row.bytes);
        // Opening must fail with exactly one message saying what the file seems to be, and must
        // leave neither companion file beside it.
        EXPECT_FALSE(form_->OpenFileCommand(file));
        EXPECT_EQ(DialogSeams::Messages().size(), 1U);
        EXPECT_FALSE(fs::exists(fs::path(file).replace_extension(".map")));
        EXPECT_FALSE(fs::exists(fs::path(file).replace_extension(".stp")));
    }
}

// Command strings of other programs open the list page, and the document page with the name.
TEST_F(ToolsWindowTest, CommandStringsOpenTheirPages) {
    const std::string manuscript = Example("manuscript.rtf");
    // A command string with no file name opens the list page.
    form_->OpenFileCommand("ZEROREV.EXE <#-1#>");
    auto* tools = form_->findChild<FileToolsDlg*>();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(Find<QTabWidget>(*tools, "ToolsTabPage")->currentWidget()->objectName(),
              QStringLiteral("Tool_List"));
    // With a manuscript path between the program name and the trailing marker, the document page
    // opens holding that path, and completion is enabled at once.
    form_->OpenFileCommand("ZOZIZO.EXE " + manuscript + " <#-1#>");
    EXPECT_EQ(Find<QTabWidget>(*tools, "ToolsTabPage")->currentWidget()->objectName(),
              QStringLiteral("Tool_Document"));
    EXPECT_EQ(Find<QLineEdit>(*tools, "EDIT_DocumentName")->text().toStdString(), manuscript);
    EXPECT_TRUE(Find<QPushButton>(*tools, "BTN_CompleteDoc")->isEnabled());
}

} // namespace
} // namespace cvx
