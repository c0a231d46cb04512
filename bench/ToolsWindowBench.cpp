// The tools window as the user meets it: from the command to its painted window, and an import of
// 100,000 records through the import page, from the click on its start button to the page's
// result, beside citavox-cli importing the same file as a whole process in the same run. During
// the page's import the window is used (its pages turned, a name typed) and a timer measures the
// event loop: longest_pause_ms is the longest time between two of its ticks, an upper bound of
// the longest stall a user could meet (the ticks are 5 ms apart).

#include "ShowExposed.h"
#include "shell/widgets/MainForm.h"
#include "shell/widgets/StatusLine.h"
#include "toolswindow/widgets/FileToolsDlg.h"
#include "toolswindow/widgets/ImportPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 100'000;

// A folder of the benchmark's own for the settings, the dumps and the files it writes.
const QTemporaryDir& Folder() {
    static QTemporaryDir folder;
    return folder;
}

std::string InFolder(const char* name) {
    return Folder().filePath(QString::fromLatin1(name)).toStdString();
}

QApplication& App() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("HOME", Folder().path().toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Folder().path());
    static int argc = 1;
    static char name[] = "tools_window_bench";
    static char* argv[] = {name, nullptr};
    // Never destroyed: the toolkit's own globals may be gone by the time statics end.
    static auto* app = new QApplication(argc, argv);
    return *app;
}

// 100,000 journal articles in RIS as a database hands them out: several authors, an abstract,
// keywords, the journal's name, volume, issue, pages and a DOI.
const std::string& Download() {
    static const std::string path = [] {
        const std::string file =
            (fs::temp_directory_path() / "citavox-bench-100k-records.ris").string();
        if (!fs::exists(file)) {
            std::ofstream out(file, std::ios::binary);
            for (int i = 1; i <= kRecords; ++i) {
                const std::string n = std::to_string(i);
                out << "TY  - JOUR\r\nAU  - Writer" << static_cast<char>('a' + i % 26)
                    << ", Anne B.\r\nAU  - Author" << static_cast<char>('a' + i % 23)
                    << ", Carl\r\nAU  - Smith, D. E.\r\nTI  - On the matter of paper " << n
                    << ": a study of its kind\r\nT2  - Journal of Benchmarks\r\nPY  - "
                    << 1950 + i % 70 << "\r\nVL  - " << i % 90 << "\r\nIS  - " << i % 12
                    << "\r\nSP  - " << i % 900 << "\r\nEP  - " << i % 900 + 9
                    << "\r\nKW  - measurement\r\nKW  - paper " << n
                    << "\r\nAB  - The abstract of paper " << n
                    << " tells what was found, how it was measured, and why it matters to "
                       "those who read it; it runs over a few lines as abstracts do, with "
                       "numbers such as 12.5 % and (n = 40).\r\nDO  - 10.1000/bench."
                    << n << "\r\nER  - \r\n\r\n";
            }
        }
        return file;
    }();
    return path;
}

cvx::FileToolsDlg* ToolsOf(cvx::MainForm& form) {
    return form.findChild<cvx::FileToolsDlg*>(QStringLiteral("TFileToolsDlg"));
}

// Closes the tools window and waits until it is gone.
void CloseTools(cvx::MainForm& form) {
    if (cvx::FileToolsDlg* tools = ToolsOf(form)) {
        tools->parentWidget()->close();
    }
    while (ToolsOf(form) != nullptr) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

void BM_OpenToolsWindowToPainted(benchmark::State& state) {
    App();
    cvx::FileToolsProvider provider;
    cvx::MainForm form;
    form.SetToolsProvider(&provider);
    form.resize(1200, 800);
    ShowExposed(form);
    for (auto _ : state) {
        form.ShowTools(cvx::ToolsPage::Import);
        cvx::FileToolsDlg* tools = ToolsOf(form);
        if (tools == nullptr) {
            state.SkipWithError("the tools window did not open");
            return;
        }
        tools->parentWidget()->repaint();
        state.PauseTiming();
        CloseTools(form);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenToolsWindowToPainted)->Unit(benchmark::kMillisecond);

void BM_ImportThroughPage(benchmark::State& state) {
    App();
    const std::string source = Download();
    cvx::FileToolsProvider provider;
    cvx::MainForm form;
    form.SetToolsProvider(&provider);
    form.resize(1200, 800);
    ShowExposed(form);
    form.ShowTools(cvx::ToolsPage::Import);
    cvx::FileToolsDlg* tools = ToolsOf(form);
    auto* pages = tools->findChild<QTabWidget*>(QStringLiteral("ToolsTabPage"));
    auto* typed = tools->findChild<QLineEdit*>(QStringLiteral("EDIT_SortedFile"));
    auto* start = tools->findChild<QPushButton*>(QStringLiteral("START_Import"));
    auto* imported = tools->findChild<QLabel*>(QStringLiteral("TEXT_ImportedRefs"));
    double longest = 0;
    int written = 0;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new file each time: the page asks before it writes into the file it wrote last.
        const std::string destination =
            Folder().filePath(QStringLiteral("page%1.ref").arg(++run)).toStdString();
        pages->setCurrentIndex(3);
        tools->Import().QueueDownload(source);
        tools->findChild<QLineEdit*>(QStringLiteral("EDIT_ImportDestinationFile"))
            ->setText(QString::fromStdString(destination));
        QApplication::processEvents();
        state.ResumeTiming();

        QElapsedTimer sinceTick;
        QTimer ticks;
        ticks.setInterval(5);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            longest = std::max(longest, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        // The user meanwhile: the pages turned one after another, a name typed on one of them.
        QTimer user;
        user.setInterval(40);
        int step = 0;
        QObject::connect(&user, &QTimer::timeout, [&] {
            pages->setCurrentIndex(step % pages->count());
            typed->setText(typed->text().size() > 40 ? QString()
                                                     : typed->text() + QLatin1Char('a'));
            ++step;
        });
        start->click();
        sinceTick.start();
        ticks.start();
        user.start();
        // The program's own event loop, as the user has it, until the import has ended.
        QEventLoop loop;
        QObject::connect(&form.Status(), &cvx::StatusLine::OperationsChanged, &loop, [&] {
            if (tools->OperationsRunning() == 0) {
                loop.quit();
            }
        });
        if (tools->OperationsRunning() > 0) {
            loop.exec();
        }
        ticks.stop();
        user.stop();
        written = imported->text().toInt();
        state.PauseTiming();
        fs::remove(destination);
        state.ResumeTiming();
    }
    state.counters["longest_pause_ms"] = longest;
    state.counters["written"] = written;
    if (written != kRecords) {
        state.SkipWithError("the page did not import every record");
    }
    CloseTools(form);
}
BENCHMARK(BM_ImportThroughPage)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer: citavox-cli importing the same file, as a whole process, with settings of its own.
void BM_CliImport(benchmark::State& state) {
    App();
    const std::string source = Download();
    const std::string out = InFolder("cli.ref");
    const std::string command = "HOME='" + Folder().path().toStdString() + "' XDG_CONFIG_HOME='" +
                                InFolder("cli-config") + "' '" CITAVOX_CLI "' import '" + source +
                                "' '" + out + "' --replace > /dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("citavox-cli import failed");
            break;
        }
    }
}
BENCHMARK(BM_CliImport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
