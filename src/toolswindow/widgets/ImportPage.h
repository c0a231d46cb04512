#pragma once
// The import page (Tool_Import): a download, its source type (detected, or chosen by supplier
// and database), the destination reference file and a common text; the import runs through the
// driver in a lane of the main window and the page shows its four counters at the end.

#include "toolswindow/widgets/ToolsPageKit.h"

#include <deque>
#include <string>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace cvx {

class ImportPage : public ToolsPageBase {
    Q_OBJECT
public:
    ImportPage(ToolsHost& host, QWidget* parent);

    QString Title() const override;
    int HelpContext() const override;
    void Load() override;

    // Fills in a download (as browsing does) unless an import runs or one waits; then it waits
    // in the queue and comes when the running import has ended.
    void QueueDownload(const std::string& download);
    // The source type settled for the import; 0 when none.
    int CurrentSourceType() const { return currentType_; }
    bool Importing() const { return importing_; }

signals:
    // The page's help topic changed (the help of a source type, the result).
    void HelpContextChanged(int context);

private:
    void Build();
    void UpdateStartImport(int source, int type, int destination);
    void TakeSource(const std::string& name, bool browsed);
    void SourceMissing();
    void DetectType(const std::string& name);
    void ShowTypeStatus(bool automatic);
    void FillComboBoxes();
    void FillHighSupplier();
    void FillHighDatabase();
    void FillLowSupplier();
    void FillLowDatabase();
    void SourceSetManually();
    void SupplierHighChanged();
    void DatabaseHighChanged();
    void DatabaseLowChanged();
    void SupplierLowChanged();
    void SetTypeHelp();
    void RememberedDestination();

    void GetDumpFileClick();
    void EDIT_DatabasedumpChange();
    void BTN_ViewSourceClick();
    void GetDestinationFileClick();
    void ActiveWindowDestination();
    void BTN_CommonLabelClick();
    void START_ImportClick();
    void ImportTerminated(const std::string& destination, bool converted);
    bool DestinationAcceptable(const std::string& source, const std::string& destination);

    QLineEdit* source_ = nullptr;        // EDIT_Databasedump
    QLabel* sourceSize_ = nullptr;       // LABEL_SourceFileSize
    QLineEdit* destination_ = nullptr;   // EDIT_ImportDestinationFile
    QPushButton* gotoCitavox_ = nullptr; // IMPORT_GotoCitavox
    QPushButton* activeDestination_ = nullptr;
    QTabWidget* selection_ = nullptr; // SelectionControl
    QComboBox* supplierHigh_ = nullptr;
    QComboBox* databaseLow_ = nullptr;
    QComboBox* databaseHigh_ = nullptr;
    QComboBox* supplierLow_ = nullptr;
    QPushButton* detect_ = nullptr;     // BTN_DetectSource
    QPushButton* view_ = nullptr;       // BTN_ViewSource
    QFrame* sourceNamePanel_ = nullptr; // PANEL_SourceName
    QLabel* typeName_ = nullptr;        // NameOfCurrentSourceType
    QLabel* typeStatus_ = nullptr;      // LABEL_SourceSettingStatus
    QPushButton* commonLabel_ = nullptr;
    QLabel* labelDefined_ = nullptr; // IM_IndicateLabelDefined
    QPushButton* start_ = nullptr;   // START_Import
    QFrame* result_ = nullptr;       // PANEL_CONVRESULT
    QLabel* imported_ = nullptr;
    QLabel* incomplete_ = nullptr;
    QLabel* problems_ = nullptr;
    QLabel* dumped_ = nullptr;

    int currentType_ = 0;
    bool sourceReady_ = false;
    bool typeReady_ = false;
    bool destinationReady_ = false;
    bool importing_ = false;
    bool filling_ = false;     // the boxes are being filled: their change handlers wait
    std::string lastImported_; // the destination of the last import, for "go to Citavox"
    std::string confirmedLabel_;
    std::deque<std::string> queued_;
};

} // namespace cvx
