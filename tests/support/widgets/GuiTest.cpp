/*
 * Makes the one application object when none exists yet, and gives each test its own settings
 * folder and dialog seams that answer from the fixture's fields until TearDown removes them.
 */
#include "support/widgets/GuiTest.h"

#include "text/widgets/HelpViewer.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QThread>

namespace cvx::test {

void EnsureApplication() {
    if (QApplication::instance() == nullptr) {
        // The tests draw off screen wherever they run.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        // QApplication keeps argc and argv for its whole life, so they are static.
        static int argc = 1;
        static char name[] = "gui_tests";
        static char* argv[] = {name, nullptr};
        auto* application = new QApplication(argc, argv);
        InstallHelpKey(*application);
    }
}

bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    // Each round handles events for up to 20 ms, then sleeps 2 ms; done is asked again afterwards,
    // so a condition met in the last round still returns true.
    while (!done() && timer.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}

void GuiTest::SetUp() {
    EnsureApplication();
    ASSERT_TRUE(settings_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    // The lambdas read answer, onModal and modalResult when a dialog asks, so a test may change
    // them midway.
    DialogSeams::Install(
        [this](const AskedMessage&) { return answer; },
        [this](QDialog& dialog) { return onModal ? onModal(dialog) : modalResult; },
        [](const QString&) { return QString(); });
    // Messages and help topics logged by an earlier test do not show up in this one.
    DialogSeams::ClearLog();
}

void GuiTest::TearDown() {
    DialogSeams::Remove();
}

} // namespace cvx::test
