#pragma once
// Items of a second menu that run a command of the main window under a name and a caption of
// their own: the reference windows' popup menu and the view selector's menu say some commands in
// their own words, while the command's state and what it runs stay the command's.

#include "text/Catalogue.h"

class QAction;
class QMenu;

namespace cvx {

// Adds to `menu` an item named `name` and captioned `caption` that runs `command` and follows its
// state: enabled, checked, and the shortcut shown (the command keeps taking the key).
QAction* AddMirrorItem(QMenu& menu, QAction& command, const char* name, MsgId caption);

// Captions the mirror items of `menu` again, in the current language.
void RetranslateMirrorItems(const QMenu& menu);

} // namespace cvx
