#pragma once
// TLocateDlg, the locate dialog: the references a locating search marked (at most 200), drawn by
// the reference list's painter, each with a tag box that shows and edits its tag mark, sorted by
// year or by author. The marks reach the file only when the user agrees. Made for one use by a
// reference window, which keeps the dialog's place in the settings (StoredPosition and
// StorePosition).

#include "refstore/RefArrData.h"
#include "search/LocatedList.h"
#include "settings/WindowPositions.h"
#include "text/Catalogue.h"

#include <QDialog>

#include <string>
#include <vector>

class QAction;
class QComboBox;
class QKeySequence;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace cvx {

class LocatedListModel;
class LocateServices;
class ReferenceListView;
class SettingsStore;
class TReferenceFile;

class LocateDlg : public QDialog {
    Q_OBJECT
public:
    LocateDlg(const TReferenceFile& file, LocateServices& services, const FormalCheck& check,
              QWidget* parent = nullptr);

    // The place of the dialog on the screen, as stored and as the user left it.
    static WindowPosition StoredPosition(const SettingsStore& store);
    static Outcome StorePosition(SettingsStore& store, const WindowPosition& position);
    void SetPosition(const WindowPosition& position) { position_ = position; }
    WindowPosition Position() const;

    // Lists the references of the last locating search, or asks for an expression when there
    // was none; false when the user cancelled that question.
    bool PrepareLocate();
    void UpdateLocateCounts();
    // The reference (absolute index) of the focused row; -1 without rows.
    int SelectedReference() const;

    // Closing with changed marks asks whether to apply them; Cancel keeps the dialog open.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildMenus();
    void BuildControls();
    QAction* AddCommand(QMenu* menu, const char* name, MsgId caption, const QKeySequence& key,
                        void (LocateDlg::*handler)());
    bool AskLocateExpression();
    void FillList();
    void SortList();
    void SortChosen(int item);
    void ShowRows();
    void SetMarks(bool allRows, bool tagged);
    std::vector<int> SelectedRows() const;
    int CheckedRows() const;
    void ApplyMarks();
    void ShowMessage(const QString& text);

    // Commands.
    void TagAll();
    void TagSelected();
    void ToggleTagStatus();
    void UntagAll();
    void UntagSelected();
    void ClearList();
    void ClearSelected();
    void LocateAgain();
    void DisplayReference();
    void SaveAndExit();

    const TReferenceFile& file_;
    LocateServices& services_;
    FormalCheck check_;
    WindowPosition position_;
    bool capped_ = false;
    bool changed_ = false;

    ReferenceListView* list_ = nullptr; // CB_LocalizedRefs
    LocatedListModel* model_ = nullptr;
    QComboBox* sortOrder_ = nullptr;    // CB_SortOrder
    QPushButton* expression_ = nullptr; // PANEL_LocExpression
    QLabel* rowCount_ = nullptr;        // PANEL_LocRefs
    QLabel* checkedCount_ = nullptr;    // PANEL_TagLocated
    QLabel* message_ = nullptr;         // M_Message
    QToolButton* tagAll_ = nullptr;
    QToolButton* tagSelected_ = nullptr;
    QToolButton* untagAll_ = nullptr;
    QToolButton* untagSelected_ = nullptr;
    QToolButton* clearList_ = nullptr;
    QToolButton* clearSelected_ = nullptr;
    QAction* sortByYear_ = nullptr;
    QAction* sortByAuthors_ = nullptr;
    std::vector<QAction*> selectionCommands_; // enabled only with rows selected
};

} // namespace cvx
