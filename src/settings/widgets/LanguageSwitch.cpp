#include "settings/widgets/LanguageSwitch.h"

#include "settings/InterfaceLanguage.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace cvx {

// Every window is told at once (each passes the event to its children), so that the switch is
// done when the call returns.
void SwitchInterfaceLanguage() {
    ApplyInterfaceLanguage(SettingsStore());
    for (QWidget* window : QApplication::topLevelWidgets()) {
        QEvent changed(QEvent::LanguageChange);
        QApplication::sendEvent(window, &changed);
    }
}

} // namespace cvx
