#pragma once
// The list page (Tool_List): a reference list of one reference file (or its tagged references)
// in an output style, written as text, RTF, LaTeX, .docx or .odt.

#include "toolswindow/widgets/ToolsPageKit.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace cvx {

class ListPage : public ToolsPageBase {
    Q_OBJECT
public:
    ListPage(ToolsHost& host, QWidget* parent);

    QString Title() const override;
    int HelpContext() const override;
    void Load() override;

    void SetReferenceFile(const std::string& name);

private:
    void ReferenceFileChanged();
    void CheckIfListCanbeCreated();
    void DestinationChanged();
    void GetListoutputNameClick();
    void FormatChanged();
    void GetFormatDirectoryClick();
    void CreateAListClick();

    QLineEdit* file_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* tagged_ = nullptr;
    QLabel* deleted_ = nullptr;
    QCheckBox* taggedOnly_ = nullptr;
    QCheckBox* keepDuplicates_ = nullptr;
    QTabWidget* outputs_ = nullptr;
    QLineEdit* output_ = nullptr;
    QComboBox* destination_ = nullptr;
    FormatChoice format_;
    QComboBox* order_ = nullptr;
    QComboBox* collation_ = nullptr;
    QCheckBox* abstracts_ = nullptr;
    QPushButton* create_ = nullptr;
    QPushButton* openList_ = nullptr;
    FileCounts counts_;
    bool listing_ = false;
};

} // namespace cvx
