/*
 * Asks a three-way question in a modal dialog. Ask builds the dialog, runs it through RunModal and
 * reads the answer that the clicked button stored. Each button records its Answer first; Cancel
 * then rejects the dialog and the other two accept it.
 */
#include "toolswindow/widgets/VoxMsgDlg.h"

#include "text/widgets/DialogSeams.h"
#include "text/widgets/HelpViewer.h"
#include "text/widgets/QtText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cvx {

VoxMsgDlg::Answer VoxMsgDlg::Ask(QWidget* parent, const QString& caption, const QString& message,
                                 int helpContext) {
    VoxMsgDlg dialog(caption, message, helpContext, parent);
    // A rejected dialog yields Cancel without reading chosen_. That covers the Cancel button and
    // Escape.
    return RunModal(dialog) == QDialog::Accepted ? dialog.Chosen() : Answer::Cancel;
}

VoxMsgDlg::VoxMsgDlg(const QString& caption, const QString& message, int helpContext,
                     QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TVoxMsgDlg"));
    setWindowTitle(caption);
    SetHelpContext(*this, helpContext);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(message, this);
    text->setObjectName(QStringLiteral("PANEL_Msg"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(this);
    auto add = [this, buttons](const char* name, MsgId label, Answer answer,
                               QDialogButtonBox::ButtonRole role) {
        QPushButton* b = buttons->addButton(UiText(label), role);
        b->setObjectName(QString::fromLatin1(name));
        // chosen_ is set before accept or reject, so it already holds the answer when RunModal
        // returns.
        connect(b, &QPushButton::clicked, this, [this, answer] {
            chosen_ = answer;
            if (answer == Answer::Cancel) {
                reject();
            } else {
                accept();
            }
        });
        return b;
    };
    add("BTN_Overwrite", msg::ToolsWindow::Overwrite, Answer::Overwrite,
        QDialogButtonBox::DestructiveRole);
    QPushButton* append =
        add("BTN_Append", msg::ToolsWindow::Append, Answer::Append, QDialogButtonBox::AcceptRole);
    add("BTN_Cancel", msg::SmallDialogs::Cancel, Answer::Cancel, QDialogButtonBox::RejectRole);
    // Append is both the default and the focused button, so pressing Enter appends rather than
    // overwrites.
    append->setDefault(true);
    append->setFocus();
    layout->addWidget(buttons);
}

} // namespace cvx
