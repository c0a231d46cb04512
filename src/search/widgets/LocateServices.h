#pragma once
// What the locate dialog needs from the reference window that opens it: the program's search
// dialog, history lists and last locating expression, its modal moments (so that tests can
// answer them), the search in locating mode, the changes of the located set and of the tags
// (which the window makes through its document) and the reports of failures.

#include "settings/HistoryLists.h"
#include "text/Outcome.h"

#include <QMessageBox>

#include <string>
#include <vector>

class QDialog;

namespace cvx {

class Progress;
class RefSet;
class TagDlg;

class LocateServices {
public:
    virtual ~LocateServices() = default;

    virtual TagDlg& SearchDialog() = 0;
    virtual HistoryLists& History() = 0;
    virtual Progress& GeneralProgress() = 0;
    // The expression of the program's last locating search (empty before the first).
    virtual std::string& LastLocateExpression() = 0;
    // QDialog::Accepted or QDialog::Rejected.
    virtual int RunModal(QDialog& dialog) = 0;
    // A warning with Yes, No and Cancel and the Help of `helpContext`; the button chosen.
    virtual QMessageBox::StandardButton AskYesNoCancel(const QString& text, int helpContext) = 0;
    // Marks the references the expression finds in the file's LocatedSet, reporting the result
    // as the window reports its searches.
    virtual void Locate(const std::string& expression, bool indexed) = 0;
    // Takes references (absolute indices) out of the located set, every one with `all`.
    virtual void Unlocate(const std::vector<int>& indices, bool all) = 0;
    // The tag marks of the list become the file's tags.
    virtual void ApplyLocateMarks(const RefSet& tags) = 0;
    virtual void Fail(const Outcome& outcome) = 0;
    // A write to the settings, whose failure the window reports.
    virtual void Stored(const Outcome& written) = 0;
};

} // namespace cvx
