#pragma once
// The modal moments of the program behind seams: message boxes and questions (each with its help
// context and a Help button), the program's own dialogs, the open and save file dialogs, the
// warning beep, the help viewer and the handing of a document or address to the desktop's
// program. Every window goes through these functions; tests install answerers, so that nothing
// blocks and they can see what was asked.

#include <QMessageBox>
#include <QString>
#include <QUrl>

#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace cvx {

class Outcome;

enum class MessageKind { Information, Warning, Error, Question };

// Shows a message with the Help button of `helpContext` (which opens the help viewer and keeps
// the message open) and returns the button the user chose.
QMessageBox::StandardButton
ShowMessage(QWidget* parent, MessageKind kind, const QString& text, int helpContext,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
// A failure as an error message, with its own help context or else `helpContext`.
void ShowFailure(QWidget* parent, const Outcome& failure, int helpContext);

// Runs one of the program's dialogs modally; QDialog::Accepted or QDialog::Rejected.
int RunModal(QDialog& dialog);

// The file the user chose in an open dialog; empty when cancelled. `filter` holds the filters
// separated by ";;".
QString AskOpenFileName(QWidget* parent, const QString& title, const QString& directory,
                        const QString& filter);
// The file the user named in a save dialog, which may not exist yet (the dialog does not ask
// about replacing: the caller decides what happens to an existing file); empty when cancelled.
QString AskSaveFileName(QWidget* parent, const QString& title, const QString& directory,
                        const QString& filter);

void Beep();

// Opens an address or a file with the program the desktop has for it; when that fails the user
// is told so.
void OpenExternally(QWidget* parent, const QUrl& url);

// Opens the help viewer at the topic `context`.
void ShowHelpTopic(QWidget* parent, int context);

// What the program asked while the test seams were installed.
struct AskedMessage {
    MessageKind kind;
    QString text;
    int helpContext = 0;
};

class DialogSeams {
public:
    using MessageAnswerer = std::function<QMessageBox::StandardButton(const AskedMessage&)>;
    using ModalRunner = std::function<int(QDialog&)>;
    using FileNameAnswerer = std::function<QString(const QString& title)>;

    // Installs the answerers of a test: no dialog is shown while they are installed, beeps are
    // counted, documents are listed instead of opened (an address that fails when `failing`
    // says so), and help topics are listed instead of shown.
    static void Install(MessageAnswerer messages, ModalRunner modals, FileNameAnswerer fileNames);
    static void Remove();
    static bool Installed();
    // Addresses that the desktop cannot open while the seams are installed.
    static void SetFailingAddresses(std::function<bool(const QUrl&)> failing);

    static const std::vector<AskedMessage>& Messages();
    static int Beeps();
    static const std::vector<QUrl>& Opened();
    static const std::vector<int>& HelpShown();
    static void ClearLog();
};

} // namespace cvx
