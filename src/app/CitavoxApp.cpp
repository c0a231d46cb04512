#include "app/CitavoxApp.h"

#include "settings/InterfaceLanguage.h"
#include "shell/CommandString.h"
#include "shell/InstanceChannel.h"
#include "shell/RecentFiles.h"
#include "shell/widgets/MainForm.h"
#include "shell/widgets/SplashForm.h"
#include "text/HelpTopics.h"
#include "text/ProgramVersion.h"
#include "text/widgets/DialogSeams.h"
#include "text/widgets/HelpViewer.h"
#include "text/widgets/Icons.h"
#include "text/widgets/QtText.h"
#include "toolswindow/widgets/FileToolsDlg.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cvx {

namespace {

// The commands of the command line as the running instance must read them: an argument that names
// a file here is made absolute, since the instance that opens it may run in another folder.
std::vector<std::string> CommandsOf(const QStringList& arguments) {
    std::vector<std::string> parts;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        parts.push_back(QFileInfo::exists(a) ? AbsoluteFileName(ToUtf8(a)) : ToUtf8(a));
    }
    return CommandsOfStart(
        parts, [](const std::string& part) { return QFileInfo(FromUtf8(part)).isFile(); });
}

// For timing the whole start from outside: with CITAVOX_QUIT_WHEN_SHOWN set, the program paints
// its main window once (with the files of the command line open) and ends.
void QuitWhenShownIfAsked(MainForm& form) {
    if (!qEnvironmentVariableIsSet("CITAVOX_QUIT_WHEN_SHOWN")) {
        return;
    }
    QTimer::singleShot(0, &form, [&form] {
        form.repaint();
        QApplication::quit();
    });
}

// What a terminal asks of the program alone: its version, or how to start it. Both are answered
// before the toolkit starts, so that they need no display.
std::optional<int> AnswerTerminal(int argc, char** argv) {
    if (argc != 2) {
        return std::nullopt;
    }
    const std::string_view option = argv[1];
    if (option == "--version") {
        std::cout << "citavox " << ProgramVersion() << '\n';
        return 0;
    }
    if (option == "--help" || option == "-h") {
        ApplyInterfaceLanguage(SettingsStore());
        std::cout << ToUtf8(UiText(msg::Desktop::Usage)) << '\n';
        return 0;
    }
    return std::nullopt;
}

} // namespace

int CitavoxApp::Run(int argc, char** argv) {
    if (const std::optional<int> answered = AnswerTerminal(argc, argv)) {
        return *answered;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Citavox"));
    QGuiApplication::setDesktopFileName(QStringLiteral("citavox"));
    QApplication::setWindowIcon(ProgramIcon(IconKind::Application));
    ApplyInterfaceLanguage(SettingsStore());
    InstallHelpKey(app);
    const std::vector<std::string> commands = CommandsOf(QApplication::arguments());
    const std::string first = commands.empty() ? std::string() : commands.front();

    InstanceChannel channel(InstanceChannel::DefaultName());
    switch (channel.Claim(HandOverFor(first))) {
    case InstanceChannel::Role::First:
        break;
    case InstanceChannel::Role::Second:
        // The running instance took the first command; the others follow it one by one.
        for (std::size_t i = 1; i < commands.size(); ++i) {
            if (InstanceChannel::Send(channel.Name(), HandOverFor(commands[i]), 3000) !=
                InstanceChannel::Delivery::Delivered) {
                return 1;
            }
        }
        return 0;
    case InstanceChannel::Role::Unanswered:
        ShowMessage(nullptr, MessageKind::Error,
                    UiText(msg::Desktop::InstanceUnanswered, PathArgument(FromUtf8(first))),
                    help::kInstanceUnanswered);
        return 1;
    }

    // The splash window's bar in four steps while the main window is made and shown. The start
    // is never held up for it: the bar shows how far it is, however fast that goes.
    auto splash = std::make_unique<SplashForm>(SplashForm::Mode::Starting);
    splash->show();
    splash->Step(25);
    MainForm form;
    FileToolsProvider tools;
    form.SetToolsProvider(&tools);
    splash->Step(25);
    QObject::connect(&channel, &InstanceChannel::Received, &form, &MainForm::HandOverReceived);
    form.show();
    splash->Step(25);
    splash->Step(25);
    splash.reset();
    form.Start(commands);
    QuitWhenShownIfAsked(form);
    return QApplication::exec();
}

} // namespace cvx
