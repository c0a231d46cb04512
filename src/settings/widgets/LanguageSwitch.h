#pragma once
// The interface language of the windows: the catalogue takes the stored language, and every open
// window is told (QEvent::LanguageChange) so that it takes its captions and texts anew.

namespace cvx {

// After the stored interface language changed (the customize dialog): the catalogue follows it
// and every window retranslates.
void SwitchInterfaceLanguage();

} // namespace cvx
