/*
 * Builds one dialog for three uses: an About box with OK and Help buttons, or a frameless splash
 * screen that shows a loading message and a progress bar which Step advances. The mode picks the
 * object name, the window flags, the loading text and whether the bar exists.
 */
#include "shell/widgets/SplashForm.h"

#include "text/HelpTopics.h"
#include "text/ProgramVersion.h"
#include "text/widgets/DialogButtons.h"
#include "text/widgets/Headings.h"
#include "text/widgets/Icons.h"
#include "text/widgets/QtText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace cvx {

SplashForm::SplashForm(Mode mode, QWidget* parent) : QDialog(parent) {
    setObjectName(mode == Mode::About ? QStringLiteral("AboutBox") : QStringLiteral("SplashForm"));
    setWindowTitle(UiText(msg::MainWindow::AboutTitle));
    // Only the splash modes lose the frame; the About box keeps the normal dialog decoration.
    if (mode != Mode::About) {
        setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    }
    auto* layout = new QVBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon(IconKind::Application).pixmap(64, 64));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    auto* programName = new QLabel(QStringLiteral("Citavox"), this);
    MakeHeading(*programName, 2);
    programName->setAlignment(Qt::AlignCenter);
    layout->addWidget(programName);

    // The versions of this build: the program and its import library are built together.
    const std::string version(ProgramVersion());
    // Both labels get the same version string, each under its own caption and object name.
    for (const auto& [shown, name] :
         {std::pair{UiText(msg::MainWindow::MainProgramVersion, version),
                    QStringLiteral("L_MainVersion")},
          std::pair{UiText(msg::MainWindow::ImportRoutinesVersion, version),
                    QStringLiteral("L_ConversionVersion")}}) {
        auto* label = new QLabel(shown, this);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    if (mode == Mode::About) {
        layout->addWidget(
            NewDialogButtons(this, QDialogButtonBox::Ok | QDialogButtonBox::Help, help::kAbout));
        // The About box ends here, so bar_ is not created for it and Step finds no bar to move.
        return;
    }
    // Mode::Starting shows the program's loading message; any other splash mode shows the message
    // for loading files.
    auto* panel = new QLabel(mode == Mode::Starting ? UiText(msg::MainWindow::LoadingCitavox)
                                                    : UiText(msg::FileOpen::LoadingFiles),
                             this);
    panel->setObjectName(QStringLiteral("L_Loading"));
    layout->addWidget(panel);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar"));
    bar_->setRange(0, 100);
    bar_->setValue(0);
    layout->addWidget(bar_);
}

// Adds `percent` to the bar and caps the result at 100: at 90, Step(25) shows 100. repaint draws
// at once instead of waiting for the event loop, so the bar moves even while events are not being
// processed.
void SplashForm::Step(int percent) {
    if (bar_ != nullptr) {
        bar_->setValue(std::min(100, bar_->value() + percent));
        repaint();
    }
}

} // namespace cvx
