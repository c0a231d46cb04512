#pragma once
// The compare page (Tool_Compare): the references of a 'New' file that a filter ('old') file
// holds too, and those it does not; either set can be written to a reference file.

#include "filetools/FileComparer.h"
#include "toolswindow/widgets/ToolsPageKit.h"

#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace cvx {

class ComparePage : public ToolsPageBase {
    Q_OBJECT
public:
    ComparePage(ToolsHost& host, QWidget* parent);

    QString Title() const override;
    int HelpContext() const override;
    void Load() override;

    void SetNewFile(const std::string& name);

private:
    void FilesChanged();
    void Browse(QLineEdit& edit, MsgId title);
    void StartCompareClick();
    void SaveResult(CompareSelection which);

    QLineEdit* filter_ = nullptr;
    QLineEdit* newFile_ = nullptr;
    QLabel* filterCount_ = nullptr;
    QLabel* newCount_ = nullptr;
    QPushButton* start_ = nullptr;
    QFrame* result_ = nullptr;
    QLabel* common_ = nullptr;
    QLabel* unique_ = nullptr;
    QPushButton* saveCommon_ = nullptr;
    QPushButton* saveUnique_ = nullptr;
    std::shared_ptr<CompareReport> report_; // the last comparison that ended
    bool comparing_ = false;
};

} // namespace cvx
