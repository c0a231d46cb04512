#pragma once
// TSingleInputDlg, the number input: tagging references by their numbers ("1-25", "12,18,101-130")
// or jumping to one reference. Its choices are loaded from the settings and stored back beside it;
// Ask runs it.

#include "text/Outcome.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QWidget;

namespace cvx {

class SettingsStore;

class SingleInputDlg : public QDialog {
    Q_OBJECT
public:
    enum Form { ByNumbers = 0, Jump = 1 };

    // What the user chose: the trimmed text and the check boxes of the form.
    struct Choices {
        QString text;
        bool originalOrder = false; // "Use original reference order"
        bool clearPrevious = false; // "Clear previous tagging" (tagging by numbers)
    };
    // The check boxes as stored ("Original tag number", "Clear before tag", "Original jump").
    static Choices LoadChoices(const SettingsStore& store, Form form);
    static Outcome SaveChoices(SettingsStore& store, Form form, const Choices& choices);
    // Runs the dialog in `form` with `choices` preset; true on OK, with `choices` as chosen.
    static bool Ask(QWidget* parent, Form form, Choices& choices);

    explicit SingleInputDlg(QWidget* parent = nullptr);

    void SetInputForm(Form form);
    Form InputForm() const { return form_; }

    // The trimmed text of the shown form's field.
    QString Text() const;
    bool UseOriginalOrder() const;
    void SetUseOriginalOrder(bool on);
    bool ClearPrevious() const;
    void SetClearPrevious(bool on);

private:
    Form form_ = ByNumbers;
    QWidget* byNumbers_ = nullptr;
    QWidget* jump_ = nullptr;
    QLineEdit* numbers_ = nullptr;
    QCheckBox* useAbs_ = nullptr;
    QCheckBox* clearPrevious_ = nullptr;
    QLineEdit* jumpTo_ = nullptr;
    QCheckBox* useAbsJump_ = nullptr;
};

} // namespace cvx
