/*
 * Creates a dialog's standard button box, captioned from the message catalogue, and ties its
 * accept, reject and help signals to the dialog.
 */
#include "text/widgets/DialogButtons.h"

#include "text/widgets/DialogSeams.h"
#include "text/widgets/HelpViewer.h"
#include "text/widgets/QtText.h"

#include <QDialog>
#include <QPushButton>

#include <utility>

namespace cvx {

QDialogButtonBox* NewDialogButtons(QDialog* dialog, QDialogButtonBox::StandardButtons which,
                                   int helpContext) {
    auto* buttons = new QDialogButtonBox(which, dialog);
    buttons->setObjectName(QStringLiteral("DialogButtons"));
    const std::pair<QDialogButtonBox::StandardButton, MsgId> captions[] = {
        {QDialogButtonBox::Ok, msg::SmallDialogs::Ok},
        {QDialogButtonBox::Cancel, msg::SmallDialogs::Cancel},
        {QDialogButtonBox::Close, msg::SmallDialogs::Close},
        {QDialogButtonBox::Help, msg::SmallDialogs::Help}};
    for (const auto& [button, caption] : captions) {
        // button() gives null for a kind not in `which`, so only the requested buttons are
        // captioned.
        if (QPushButton* b = buttons->button(button)) {
            b->setText(UiText(caption));
        }
    }
    // The dialog takes `helpContext` only when there is a Help button; without one the argument is
    // unused.
    if ((which & QDialogButtonBox::Help) != 0) {
        SetHelpContext(*dialog, helpContext);
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, dialog, [dialog] {
        // Help opens the topic HelpContextOf finds for the focused widget, or for the dialog when
        // nothing in it has focus.
        QWidget* focus = dialog->focusWidget();
        ShowHelpTopic(dialog, HelpContextOf(focus != nullptr ? focus : dialog));
    });
    return buttons;
}

} // namespace cvx
