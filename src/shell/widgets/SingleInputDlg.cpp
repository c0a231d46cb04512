/*
 * Builds the number dialog with two panels in one layout, one for tagging by numbers and one for
 * jumping, and shows only the panel of the current form. form_ decides which field and which
 * original-order check box the accessors read and write. The static Ask creates a dialog, sets its
 * form first, presets the check boxes, runs it modally and copies the chosen values back.
 * LoadChoices and SaveChoices map the check boxes to stored settings, with a separate
 * original-order setting for each form.
 */
#include "shell/widgets/SingleInputDlg.h"

#include "settings/SettingsStore.h"
#include "text/HelpTopics.h"
#include "text/widgets/DialogButtons.h"
#include "text/widgets/DialogSeams.h"
#include "text/widgets/HelpViewer.h"
#include "text/widgets/QtText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cvx {

namespace {

QCheckBox* NewCheck(QWidget* parent, const char* name, MsgId caption) {
    auto* box = new QCheckBox(UiText(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// The label becomes the edit's buddy, so the label's mnemonic moves focus to the field; the
// accessible name is the label's text with the '&' mnemonic markers removed.
QLineEdit* NewEdit(QWidget* parent, const char* name, QLabel* label) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    label->setBuddy(edit);
    edit->setAccessibleName(label->text().remove(QLatin1Char('&')));
    return edit;
}

} // namespace

SingleInputDlg::SingleInputDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TSingleInputDlg"));
    auto* layout = new QVBoxLayout(this);

    byNumbers_ = new QWidget(this);
    byNumbers_->setObjectName(QStringLiteral("PANEL_ByNumbers"));
    auto* numbersLayout = new QVBoxLayout(byNumbers_);
    numbersLayout->setContentsMargins(0, 0, 0, 0);
    auto* numbersLabel = new QLabel(UiText(msg::SmallDialogs::ByNumbersCaption), byNumbers_);
    numbers_ = NewEdit(byNumbers_, "EDIT_TagByRefsNumbers", numbersLabel);
    useAbs_ = NewCheck(byNumbers_, "CHECK_UseAbs", msg::SmallDialogs::UseOriginalOrder);
    clearPrevious_ =
        NewCheck(byNumbers_, "CHECK_ClearPreviousTag", msg::SmallDialogs::ClearPreviousTagging);
    numbersLayout->addWidget(numbersLabel);
    numbersLayout->addWidget(new QLabel(UiText(msg::SmallDialogs::ByNumbersExamples), byNumbers_));
    numbersLayout->addWidget(numbers_);
    numbersLayout->addWidget(useAbs_);
    numbersLayout->addWidget(clearPrevious_);

    jump_ = new QWidget(this);
    jump_->setObjectName(QStringLiteral("PANEL_JumpToRef"));
    auto* jumpLayout = new QVBoxLayout(jump_);
    jumpLayout->setContentsMargins(0, 0, 0, 0);
    auto* jumpLabel = new QLabel(UiText(msg::SmallDialogs::JumpCaption), jump_);
    jumpTo_ = NewEdit(jump_, "EDIT_JumpToRef", jumpLabel);
    useAbsJump_ = NewCheck(jump_, "CHECK_UseAbsJump", msg::SmallDialogs::UseOriginalOrder);
    jumpLayout->addWidget(jumpLabel);
    jumpLayout->addWidget(jumpTo_);
    jumpLayout->addWidget(useAbsJump_);

    auto* buttons = NewDialogButtons(
        this, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
        help::kTagByNumbers);

    layout->addWidget(byNumbers_);
    layout->addWidget(jump_);
    layout->addWidget(buttons);
    // Both panels are in the layout at this point; this hides the jump panel and gives the dialog
    // the tag-by-numbers help context until the form is switched.
    SetInputForm(ByNumbers);
}

// The text stays empty. clearPrevious is read only for ByNumbers and is false for Jump, because
// the jump panel has no such box.
SingleInputDlg::Choices SingleInputDlg::LoadChoices(const SettingsStore& store, Form form) {
    Choices choices;
    choices.originalOrder =
        store.ReadBool(form == ByNumbers ? Setting::OriginalTagNumber : Setting::OriginalJump);
    choices.clearPrevious = form == ByNumbers && store.ReadBool(Setting::ClearBeforeTag);
    return choices;
}

// Jump stores only its own original-order flag. ByNumbers writes two settings in turn and returns
// the first failing Outcome, so ClearBeforeTag is not written when OriginalTagNumber fails.
Outcome SingleInputDlg::SaveChoices(SettingsStore& store, Form form, const Choices& choices) {
    if (form == Jump) {
        return store.WriteBool(Setting::OriginalJump, choices.originalOrder);
    }
    if (Outcome r = store.WriteBool(Setting::OriginalTagNumber, choices.originalOrder); !r) {
        return r;
    }
    return store.WriteBool(Setting::ClearBeforeTag, choices.clearPrevious);
}

bool SingleInputDlg::Ask(QWidget* parent, Form form, Choices& choices) {
    SingleInputDlg dialog(parent);
    // The form is set before the check boxes are preset because SetUseOriginalOrder picks the Jump
    // or ByNumbers box by form_; in the other order a Jump dialog would preset the tagging box.
    dialog.SetInputForm(form);
    dialog.SetUseOriginalOrder(choices.originalOrder);
    dialog.SetClearPrevious(choices.clearPrevious);
    // On cancel `choices` is left exactly as it was, text included.
    if (RunModal(dialog) != QDialog::Accepted) {
        return false;
    }
    choices.text = dialog.Text();
    choices.originalOrder = dialog.UseOriginalOrder();
    // In Jump form the clear-previous box sits on the hidden panel, so its state is ignored and
    // false is stored.
    choices.clearPrevious = form == ByNumbers && dialog.ClearPrevious();
    return true;
}

// Only the panel of `form` stays visible, and its own field is given focus.
void SingleInputDlg::SetInputForm(Form form) {
    form_ = form;
    SetHelpContext(*this, form == ByNumbers ? help::kTagByNumbers : help::kJump);
    byNumbers_->setVisible(form == ByNumbers);
    jump_->setVisible(form == Jump);
    (form == ByNumbers ? numbers_ : jumpTo_)->setFocus();
}

// Leading and trailing blanks are dropped: " 1-25 " gives "1-25".
QString SingleInputDlg::Text() const {
    return (form_ == ByNumbers ? numbers_ : jumpTo_)->text().trimmed();
}

// Each form has its own original-order box; form_ chooses which one is read, and
// SetUseOriginalOrder writes that same box.
bool SingleInputDlg::UseOriginalOrder() const {
    return (form_ == ByNumbers ? useAbs_ : useAbsJump_)->isChecked();
}

void SingleInputDlg::SetUseOriginalOrder(bool on) {
    (form_ == ByNumbers ? useAbs_ : useAbsJump_)->setChecked(on);
}

// Reads the box whatever the form; in Jump form it is hidden, and Ask masks its value.
bool SingleInputDlg::ClearPrevious() const {
    return clearPrevious_->isChecked();
}

void SingleInputDlg::SetClearPrevious(bool on) {
    clearPrevious_->setChecked(on);
}

} // namespace cvx
