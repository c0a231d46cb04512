#pragma once
// The help viewer and the help contexts of windows: every window and dialog carries the number of
// its topic in the manual, F1 opens the topic of the window or dialog that has the focus, and the
// viewer shows the manual's section of a topic (the HTML manual in the program's data folder).
// A topic the manual does not describe yet, or a manual that is not installed, shows the topic's
// title with a note that says so.

class QApplication;
class QObject;
class QWidget;

namespace cvx {

// The topic of a window or dialog and of everything inside it that has no topic of its own, or
// of a command (an action: F1 on its menu item).
void SetHelpContext(QObject& object, int context);
// The topic of `widget` or of the nearest window around it that has one; 0 (the contents) when
// none has.
int HelpContextOf(const QWidget* widget);

// Shows the viewer at topic `context` (DialogSeams' ShowHelpTopic is the call to use).
void ShowHelpViewer(QWidget* parent, int context);

// F1 anywhere in the program opens the topic of the focused window or dialog.
void InstallHelpKey(QApplication& application);

} // namespace cvx
