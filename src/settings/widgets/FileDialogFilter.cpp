/*
 * Turns a FileDialogSetup into the toolkit's filter string of labels joined by ';;' and uses it
 * for the open and save dialogs of reference files, both starting in the setup's initial
 * directory.
 */
#include "settings/widgets/FileDialogFilter.h"

#include "settings/SettingsStore.h"
#include "text/widgets/DialogSeams.h"
#include "text/widgets/QtText.h"

#include <QStringList>

namespace cvx {

QString DialogFilter(const FileDialogSetup& setup) {
    QStringList filters;
    for (const FileFilter& f : setup.filters) {
        filters << FromCp1252(f.label);
    }
    // The preselected kind comes first: the toolkit's dialog starts on the first filter.
    if (setup.selected > 0 && setup.selected < filters.size()) {
        filters.move(setup.selected, 0);
    }
    return filters.join(QStringLiteral(";;"));
}

namespace {

// Reads the settings anew on each call, so the starting directory and filters follow the current
// settings.
FileDialogSetup ReferenceFileDialog() {
    return PrepareFileDialog(SettingsStore(), FileKind::Reference, DefaultDirectoryKind::References,
                             {FileKind::Reference, FileKind::Any});
}

} // namespace

QString AskReferenceFileName(QWidget* parent, const QString& title) {
    const FileDialogSetup setup = ReferenceFileDialog();
    return AskOpenFileName(parent, title, FromUtf8(setup.initialDirectory), DialogFilter(setup));
}

QString AskNewReferenceFileName(QWidget* parent, const QString& title) {
    const FileDialogSetup setup = ReferenceFileDialog();
    return AskSaveFileName(parent, title, FromUtf8(setup.initialDirectory), DialogFilter(setup));
}

} // namespace cvx
