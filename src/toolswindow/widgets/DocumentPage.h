#pragma once
// The document page (Tool_Document): a manuscript completed in an output style, with the report
// of its citations, the reference files they came from and the warnings.

#include "toolswindow/widgets/ToolsPageKit.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace cvx {

class DocumentPage : public ToolsPageBase {
    Q_OBJECT
public:
    DocumentPage(ToolsHost& host, QWidget* parent);

    QString Title() const override;
    int HelpContext() const override;
    void Load() override;

    // The manuscript (a command string or a drop names it); its document format follows its kind.
    void SetDocumentName(const std::string& name);
    // The manuscript of the last completion, when the field is empty.
    void LoadLastDocument();

private:
    void DocumentNameExit();
    void GetDocumentFileClick();
    void GetFormatDirectoryClick();
    void StoreChoices();
    void CompleteDocClick();

    QLineEdit* document_ = nullptr;
    QLabel* size_ = nullptr;
    QComboBox* documentFormat_ = nullptr;
    FormatChoice format_;
    QPushButton* complete_ = nullptr;
    QFrame* progress_ = nullptr; // PANEL_Progress
    QProgressBar* bar_ = nullptr;
    QLabel* createdName_ = nullptr;
    QLabel* outputSize_ = nullptr;
    QTabWidget* report_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* groups_ = nullptr;
    QLabel* unique_ = nullptr;
    QLabel* listMade_ = nullptr;
    QLabel* filesHeading_ = nullptr;
    QComboBox* usedFiles_ = nullptr;
    QLabel* wrongFormat_ = nullptr;
    QLabel* lackingEnds_ = nullptr;
    QLabel* aliasUsed_ = nullptr;
    QPushButton* openDocument_ = nullptr;
    std::string outputName_;
};

} // namespace cvx
