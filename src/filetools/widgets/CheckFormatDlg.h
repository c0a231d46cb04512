#pragma once
// TCheckFormatDlg: the scope of a structure check, which rules the references of a file are
// tested against (all, the year line, the names, the source, the journal names only). The scope
// is kept in the settings ("Check type") beside the dialog; Ask runs it.

#include "refstore/RefArrData.h"
#include "text/Outcome.h"

#include <QDialog>

#include <array>

class QRadioButton;

namespace cvx {

class SettingsStore;

class CheckFormatDlg : public QDialog {
    Q_OBJECT
public:
    static CheckKind LoadScope(const SettingsStore& store);
    static Outcome SaveScope(SettingsStore& store, CheckKind scope);
    // Runs the dialog with `scope` preset; true on OK. `scope` is the one chosen either way.
    static bool Ask(QWidget* parent, CheckKind& scope);

    explicit CheckFormatDlg(QWidget* parent = nullptr);

    // A stored scope outside the five checks the first button.
    void SetScope(int scope);
    CheckKind Scope() const;

private:
    std::array<QRadioButton*, 5> buttons_{};
};

} // namespace cvx
