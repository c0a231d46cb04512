#pragma once
// The extension a save dialog gives a name typed without one: that of the filter chosen with it.
// AskSaveFileName (DialogSeams.h) applies it to every name it hands back, the dialog's default
// extension following the filter while it is shown.

#include <QString>

namespace cvx {

// The extension that a filter of a file dialog names, "ref" of "Reference file (*.ref)"; empty
// for a filter of no one extension ("All files (*.*)").
QString FilterExtension(const QString& filter);

// `name` with the extension of `filter` appended when its file name holds no ".".
QString WithFilterExtension(const QString& name, const QString& filter);

} // namespace cvx
