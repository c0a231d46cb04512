#pragma once
// TPickFileDlg, the pick list of destination files: the reference files references were last
// appended to ("Pick file" history), to pick one, add one by browsing (an existing file or a new
// one), or remove old ones. AskAppendDestination runs it as appending asks for a destination.

#include "settings/HistoryLists.h"

#include <QDialog>

#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace cvx {

class ProgramState;

// Asks for the file that references are appended to: with an empty "Pick file" history a file
// dialog comes first (a new file may be named), then the pick list. A name typed without a folder
// is taken in the default reference directory, one without an extension gets ".ref". False when
// the user cancelled. `tagged` names the dialogs' purpose.
bool AskAppendDestination(ProgramState& program, bool tagged, QWidget* parent,
                          std::string& destination);

class PickFileDlg : public QDialog {
    Q_OBJECT
public:
    PickFileDlg(ProgramState& program, QWidget* parent = nullptr);

    // Fills the list from the history; `tagged` names the file dialog's purpose.
    void ShowPickFiles(bool tagged);
    // The chosen file name (UTF-8 text of CB_PickNames), trimmed.
    QString Text() const;

private:
    void Reload(int select);
    void AddFileName();
    void Remove();
    void Restore();
    // The history list is rewritten from the list at once, so a removal stays even when the
    // dialog is cancelled.
    void StoreList();
    void UpdateButtons();

    ProgramState& program_;
    HistoryLists& history_;
    bool tagged_ = false;
    std::vector<QString> removed_;
    QLineEdit* name_ = nullptr;
    QListWidget* list_ = nullptr;
    QToolButton* remove_ = nullptr;
    QToolButton* restore_ = nullptr;
    QPushButton* removeButton_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace cvx
