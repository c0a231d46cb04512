#pragma once
// The export page (Tool_Export): the references of a file, or its tagged ones, written in the
// MEDLINE, RIS, BibTeX or CSL JSON layout.

#include "toolswindow/widgets/ToolsPageKit.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace cvx {

class ExportPage : public ToolsPageBase {
    Q_OBJECT
public:
    ExportPage(ToolsHost& host, QWidget* parent);

    QString Title() const override;
    int HelpContext() const override;
    void Load() override;

    void SetReferenceFile(const std::string& name);

private:
    void ReferenceFileChanged(bool replaceOutput);
    void UpdateStart();
    void GetExportOutputFileClick();
    void OutputChanged();
    void ExportReferencesClick();

    QLineEdit* file_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* tagged_ = nullptr;
    QLabel* deleted_ = nullptr;
    QCheckBox* taggedOnly_ = nullptr;
    QLineEdit* output_ = nullptr;
    QComboBox* layout_ = nullptr;
    QPushButton* start_ = nullptr;
    QFrame* result_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* journals_ = nullptr;
    QLabel* monographs_ = nullptr;
    QLabel* chapters_ = nullptr;
    FileCounts counts_;
    bool exporting_ = false;
};

} // namespace cvx
