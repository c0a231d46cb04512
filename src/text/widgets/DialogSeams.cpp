/*
 * Routes every modal interaction through one process-wide Seams record. When that record is not
 * installed, each function shows the real Qt box, dialog or viewer. When it is installed, each
 * function logs what was asked and returns the test's answer, or a default, instead of blocking.
 * Install replaces the answerers, clears the failing-address test and empties the logs; Remove
 * resets the whole record; ClearLog empties only the logs. The log accessors return references, so
 * a reader holding one sees entries appended later.
 */
#include "text/widgets/DialogSeams.h"

#include "text/HelpTopics.h"
#include "text/Outcome.h"
#include "text/widgets/FilterExtension.h"
#include "text/widgets/HelpViewer.h"
#include "text/widgets/QtText.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QPushButton>

namespace cvx {

namespace {

// The answerers, the failing-address test and the logs of messages, beeps, opened addresses and
// help topics all live here, and are in use only while `installed` is true.
struct Seams {
    bool installed = false;
    DialogSeams::MessageAnswerer messages;
    DialogSeams::ModalRunner modals;
    DialogSeams::FileNameAnswerer fileNames;
    std::function<bool(const QUrl&)> failing;
    std::vector<AskedMessage> asked;
    int beeps = 0;
    std::vector<QUrl> opened;
    std::vector<int> help;
};

Seams& TheSeams() {
    // A function-local static: it is built on first use, so no setup is needed before the first
    // call from anywhere.
    static Seams seams;
    return seams;
}

QMessageBox::Icon IconOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QMessageBox::StandardButton ShowMessage(QWidget* parent, MessageKind kind, const QString& text,
                                        int helpContext, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) {
    Seams& seams = TheSeams();
    if (seams.installed) {
        seams.asked.push_back({kind, text, helpContext});
        // Without a message answerer, the default button is the answer; a caller that left it at
        // NoButton gets NoButton.
        return seams.messages ? seams.messages(seams.asked.back()) : defaultButton;
    }
    // The box's title is always the application's display name; callers pass no title.
    QMessageBox box(IconOf(kind), QApplication::applicationDisplayName(), text, buttons, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    SetHelpContext(box, helpContext);
    if (defaultButton != QMessageBox::NoButton) {
        box.setDefaultButton(defaultButton);
    }
    // Help shows the topic and leaves the question open: its button answers nothing.
    QPushButton* help = box.addButton(QMessageBox::Help);
    help->setText(UiText(msg::SmallDialogs::Help));
    // Every receiver of the Help button's clicked signal is dropped, so the click no longer
    // reaches the box as an answer; only the topic lambda connected next remains.
    QObject::disconnect(help, &QAbstractButton::clicked, nullptr, nullptr);
    QObject::connect(help, &QAbstractButton::clicked, &box,
                     [&box, helpContext] { ShowHelpTopic(&box, helpContext); });
    // With standard buttons, exec returns the chosen button's enum value, which is cast back here.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void ShowFailure(QWidget* parent, const Outcome& failure, int helpContext) {
    // A failure with help context 0 has no topic of its own, so the caller's topic is used.
    ShowMessage(parent, MessageKind::Error, MessageText(failure.message()),
                failure.helpContext() != 0 ? failure.helpContext() : helpContext);
}

int RunModal(QDialog& dialog) {
    Seams& seams = TheSeams();
    if (seams.installed) {
        // Without a runner, the dialog counts as rejected, as if the user had closed it.
        return seams.modals ? seams.modals(dialog) : QDialog::Rejected;
    }
    return dialog.exec();
}

QString AskOpenFileName(QWidget* parent, const QString& title, const QString& directory,
                        const QString& filter) {
    Seams& seams = TheSeams();
    if (seams.installed) {
        // The answerer sees only the dialog's title, so a test tells questions apart by it; with
        // no answerer, the result is empty, as for a cancelled dialog.
        return seams.fileNames ? seams.fileNames(title) : QString();
    }
    return QFileDialog::getOpenFileName(parent, title, directory, filter);
}

// A name without an extension gets that of the chosen filter (FilterExtension.h); an answer of
// the seams stands for a name typed with the first filter chosen.
QString AskSaveFileName(QWidget* parent, const QString& title, const QString& directory,
                        const QString& filter) {
    // The text before the first ";;": for "Text (*.txt);;All files (*.*)" it is "Text (*.txt)", so
    // a test's answer "notes" becomes "notes.txt".
    const QString first = filter.section(QStringLiteral(";;"), 0, 0);
    Seams& seams = TheSeams();
    if (seams.installed) {
        return WithFilterExtension(seams.fileNames ? seams.fileNames(title) : QString(), first);
    }
    QFileDialog dialog(parent, title, directory, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(FilterExtension(first));
    // The default suffix follows the filter the user picks, so the dialog appends that filter's
    // extension to a name typed without one.
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog](const QString& chosen) { dialog.setDefaultSuffix(FilterExtension(chosen)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    // The chosen filter's extension is applied once more to the name handed back; a file name that
    // already holds a dot is left as it is.
    return WithFilterExtension(dialog.selectedFiles().constFirst(), dialog.selectedNameFilter());
}

void Beep() {
    Seams& seams = TheSeams();
    if (seams.installed) {
        ++seams.beeps;
        return;
    }
    QApplication::beep();
}

void OpenExternally(QWidget* parent, const QUrl& url) {
    Seams& seams = TheSeams();
    bool opened = true;
    if (seams.installed) {
        seams.opened.push_back(url);
        // The address is logged in any case, and counts as opened unless a failing test is set and
        // returns true for it.
        opened = !(seams.failing && seams.failing(url));
    } else {
        opened = QDesktopServices::openUrl(url);
    }
    if (!opened) {
        // A local file is named by its path, any other address by its display form.
        const QString shown = url.isLocalFile() ? url.toLocalFile() : url.toDisplayString();
        ShowMessage(parent, MessageKind::Error,
                    UiText(msg::Desktop::CannotOpenLink, PathArgument(shown)), help::kOpenLink);
    }
}

void ShowHelpTopic(QWidget* parent, int context) {
    Seams& seams = TheSeams();
    if (seams.installed) {
        seams.help.push_back(context);
        return;
    }
    ShowHelpViewer(parent, context);
}

void DialogSeams::Install(MessageAnswerer messages, ModalRunner modals,
                          FileNameAnswerer fileNames) {
    Seams& seams = TheSeams();
    seams.installed = true;
    seams.messages = std::move(messages);
    seams.modals = std::move(modals);
    seams.fileNames = std::move(fileNames);
    seams.failing = nullptr;
    ClearLog();
}

void DialogSeams::Remove() {
    // Assigning a fresh record sets `installed` back to false and drops the answerers, the failing
    // test and all logs in one step.
    TheSeams() = Seams();
}

bool DialogSeams::Installed() {
    return TheSeams().installed;
}

void DialogSeams::SetFailingAddresses(std::function<bool(const QUrl&)> failing) {
    TheSeams().failing = std::move(failing);
}

const std::vector<AskedMessage>& DialogSeams::Messages() {
    return TheSeams().asked;
}

int DialogSeams::Beeps() {
    return TheSeams().beeps;
}

const std::vector<QUrl>& DialogSeams::Opened() {
    return TheSeams().opened;
}

const std::vector<int>& DialogSeams::HelpShown() {
    return TheSeams().help;
}

void DialogSeams::ClearLog() {
    Seams& seams = TheSeams();
    seams.asked.clear();
    seams.beeps = 0;
    seams.opened.clear();
    seams.help.clear();
}

} // namespace cvx
