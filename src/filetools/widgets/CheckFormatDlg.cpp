/*
 * Shows the structure-check scope as five radio buttons in one group box, built from
 * kScopeButtons, so a button's index is the scope's integer value in both directions: SetScope
 * checks the button at that index and Scope casts the checked index back to CheckKind. LoadScope
 * and SaveScope keep the scope in the settings as that same integer. Ask presets the dialog, runs
 * it modally and hands back whichever button ended up checked.
 */
#include "filetools/widgets/CheckFormatDlg.h"

#include "settings/SettingsStore.h"
#include "text/HelpTopics.h"
#include "text/widgets/DialogButtons.h"
#include "text/widgets/DialogSeams.h"
#include "text/widgets/QtText.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace cvx {

namespace {

// In the order of the scopes they stand for.
constexpr std::array<std::pair<const char*, MsgId>, 5> kScopeButtons = {{
    {"RB_CheckAll", msg::SmallDialogs::CheckAllErrors},
    {"RB_CheckYear", msg::SmallDialogs::CheckYear},
    {"RB_CheckAuthor", msg::SmallDialogs::CheckAuthor},
    {"RB_Source", msg::SmallDialogs::CheckSource},
    {"RB_CheckJournal", msg::SmallDialogs::CheckJournal},
}};

} // namespace

// A stored value outside 0 to 4, such as -1 or 7 from a damaged setting, reads as CheckKind::All
// instead of being cast as it stands.
CheckKind CheckFormatDlg::LoadScope(const SettingsStore& store) {
    const int stored = store.ReadInt(Setting::CheckType);
    const bool known = stored >= 0 && stored < static_cast<int>(kScopeButtons.size());
    return known ? static_cast<CheckKind>(stored) : CheckKind::All;
}

Outcome CheckFormatDlg::SaveScope(SettingsStore& store, CheckKind scope) {
    return store.WriteInt(Setting::CheckType, static_cast<int>(scope));
}

// The chosen scope is written back even when the user cancels, so the caller has to look at the
// return value before saving it.
bool CheckFormatDlg::Ask(QWidget* parent, CheckKind& scope) {
    CheckFormatDlg dialog(parent);
    dialog.SetScope(static_cast<int>(scope));
    const bool accepted = RunModal(dialog) == QDialog::Accepted;
    scope = dialog.Scope();
    return accepted;
}

CheckFormatDlg::CheckFormatDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TCheckFormatDlg"));
    setWindowTitle(UiText(msg::SmallDialogs::CheckFormatTitle));
    auto* layout = new QVBoxLayout(this);
    auto* scope = new QGroupBox(UiText(msg::SmallDialogs::Scope), this);
    scope->setObjectName(QStringLiteral("GB_Scope"));
    auto* scopeLayout = new QVBoxLayout(scope);
    // Buttons sharing the group box as parent are auto-exclusive in Qt, so checking one unchecks
    // the others.
    for (std::size_t i = 0; i < kScopeButtons.size(); ++i) {
        buttons_[i] = new QRadioButton(UiText(kScopeButtons[i].second), scope);
        buttons_[i]->setObjectName(QString::fromLatin1(kScopeButtons[i].first));
        scopeLayout->addWidget(buttons_[i]);
    }
    layout->addWidget(scope);
    auto* buttons = NewDialogButtons(
        this, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
        help::kCheckStructure);
    layout->addWidget(buttons);
    // A freshly built dialog has the first button checked before Ask presets it.
    SetScope(0);
}

void CheckFormatDlg::SetScope(int scope) {
    const bool known = scope >= 0 && scope < static_cast<int>(buttons_.size());
    buttons_[known ? static_cast<std::size_t>(scope) : 0]->setChecked(true);
}

// Returns the index of the first checked button; CheckKind::All comes back only if none is
// checked, which the constructor's SetScope(0) prevents.
CheckKind CheckFormatDlg::Scope() const {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i]->isChecked()) {
            return static_cast<CheckKind>(i);
        }
    }
    return CheckKind::All;
}

} // namespace cvx
