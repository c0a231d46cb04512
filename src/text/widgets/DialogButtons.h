#pragma once
// The row of standard buttons at the foot of the program's dialogs, captioned from the catalogue,
// and the dialog's topic in the manual.

#include <QDialogButtonBox>

class QDialog;

namespace cvx {

// The buttons `which` (of OK, Cancel, Close and Help) for `dialog`, whose help topic becomes
// `helpContext`: OK accepts the dialog, Cancel and Close reject it, Help opens the topic of the
// part of the dialog that has the focus (a page may have a topic of its own).
QDialogButtonBox* NewDialogButtons(QDialog* dialog, QDialogButtonBox::StandardButtons which,
                                   int helpContext = 0);

} // namespace cvx
