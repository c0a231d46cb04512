// citavox from a terminal: --version and --help answer and end at once, without a display.

#include "text/ProgramVersion.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace cvx {
namespace {

struct Ran {
    // exitCode stays -1 when the program did not finish in ten seconds or ended by a crash, so
    // neither can pass as success.
    int exitCode = -1;
    QString output;
};

// The program with `argument` and no display at all.
Ran RunWithoutDisplay(const QString& argument) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removing every display variable, QT_QPA_PLATFORM included, means the program cannot open any
    // window, so it must answer from the arguments alone.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(CITAVOX_PROGRAM), {argument});
    Ran ran;
    // On timeout the process is killed and reaped, and the empty result fails the expectations.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return ran;
    }
    ran.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Only standard output is read, so anything the program writes to standard error does not
    // affect the comparisons.
    ran.output = QString::fromUtf8(process.readAllStandardOutput());
    return ran;
}

TEST(AppTest, VersionAndHelpAnswerWithoutADisplay) {
    const Ran version = RunWithoutDisplay(QStringLiteral("--version"));
    EXPECT_EQ(version.exitCode, 0);
    // The version line must be exactly "citavox " followed by ProgramVersion's text, once
    // surrounding white space is trimmed.
    EXPECT_EQ(version.output.trimmed(),
              QStringLiteral("citavox ") +
                  QString::fromLatin1(ProgramVersion().data(),
                                      static_cast<qsizetype>(ProgramVersion().size())));
    const Ran help = RunWithoutDisplay(QStringLiteral("--help"));
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.output.startsWith(QStringLiteral("Usage: citavox")))
        << help.output.toStdString();
    EXPECT_TRUE(help.output.contains(QStringLiteral("--version")));
}

} // namespace
} // namespace cvx
