#pragma once
// The sort page (Tool_Sort): a reference file sorted into a new file (or into itself) in one of
// the seven orders, with suspected duplicates dropped or kept marked.

#include "toolswindow/widgets/ToolsPageKit.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace cvx {

class SortPage : public ToolsPageBase {
    Q_OBJECT
public:
    SortPage(ToolsHost& host, QWidget* parent);

    QString Title() const override;
    int HelpContext() const override;
    void Load() override;

    void SetUnsortedFile(const std::string& name);

private:
    void UpdateSortPage();
    void UnsortedChanged();
    void GetUnsortedClick();
    void GetSortedClick();
    void SortingSpecHasChanged();
    void StartSortingClick();
    void SetControlsEnabled(bool enabled);

    QLineEdit* unsorted_ = nullptr;
    QLineEdit* sorted_ = nullptr;
    QLabel* count_ = nullptr;
    QPushButton* equalWarning_ = nullptr;
    QComboBox* order_ = nullptr;
    QComboBox* collation_ = nullptr;
    QCheckBox* keepDuplicates_ = nullptr;
    QPushButton* start_ = nullptr;
    QFrame* result_ = nullptr;
    QLabel* duplicates_ = nullptr;
    QLabel* original_ = nullptr;
    QLabel* written_ = nullptr;
    QLabel* deleted_ = nullptr;
    QPushButton* openSorted_ = nullptr;
    FileCounts counts_;
    bool sorting_ = false;
};

} // namespace cvx
