#pragma once
// TRefWinForm, the reference window: one open reference file shown as its current reference in
// detail, as a list with one line per reference, or both side by side. The file is its document's
// (ReferenceDocument): the window builds and shows, keeps the list's selection, asks the user,
// and hands every change of the file to the document as a command; it follows the document's
// signals to show what changed.

#include "refstore/RefSet.h"
#include "search/widgets/LocateServices.h"
#include "shell/ReferenceDocument.h"
#include "text/Catalogue.h"
#include "text/Outcome.h"

#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QItemSelection;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;

namespace cvx {

class ReferenceLineDelegate;
class ReferenceListModel;
class ReferenceListView;
class RefWinServices;
class RichEditDA;

// The window serves its locate dialog (LocateServices) privately.
class RefWinForm : public QWidget, private LocateServices {
    Q_OBJECT
public:
    enum View { Combined = 0, SingleReference = 1, List = 2 };

    explicit RefWinForm(RefWinServices& services, QWidget* parent = nullptr);
    ~RefWinForm() override;

    // Opens the file and shows its first reference (in the display order of the settings).
    Outcome OpenFile(const std::string& name);
    const std::string& FileName() const { return document_.FileName(); }
    const TReferenceFile& File() const { return document_.File(); }
    ReferenceDocument& Document() { return document_; }
    const ReferenceDocument& Document() const { return document_; }
    // A background operation works on the file; the window is disabled meanwhile.
    bool Busy() const { return document_.Busy(); }

    // ---- Moving ----
    void GoToPosition(int position); // a display position
    void NextReference();
    void PreviousReference();
    void FirstReference();
    void LastReference();
    void NextTagged();
    void PreviousTagged();
    void JumpTo(const std::string& text, bool originalOrder);
    void ScrollPage(bool up);
    // The list position of the current reference and the number of list rows.
    int CurrentRow() const;
    int RowCount() const;

    // ---- Views and orders ----
    View ViewKind() const { return view_; }
    void ChangeView(View view);
    // The order the window shows afterwards (the file's own when no stored order fits).
    DisplayOrder SetDisplayOrder(DisplayOrder kind);
    // Computes the stored display orders in a lane of the status line; the window is disabled
    // until the thread ends and then offers to tag the suspected duplicates it found.
    void SortDisplayOrder();
    // After the file's references changed: the display is sorted again when the settings ask for
    // it (always, or below a number of references), otherwise it shows the file's own order.
    void ResortOrShowOriginal();
    // Gives the keyboard to the list (to the identification string in the single view).
    void FocusDisplay();
    void SetListTaggedOnly(bool on);
    bool ListTaggedOnly() const { return File().TaggedOnly(); }

    // ---- Tagging ----
    void ToggleTagOfSelection();
    void InvertTags();
    void ClearTags();
    void TagAll();
    void TagSelected();
    void SelectTagged();
    void TagByNumbers(const std::string& text, bool originalOrder, bool clearFirst);
    // Tags every reference that `expression` finds (`tag`), or goes to the next one it finds,
    // through the word index when `indexed`; with `addToTagged` the references found are added
    // to the tagged ones. The expression comes from the search dialog.
    void FindOrTag(bool tag, const std::string& expression, bool indexed, bool addToTagged = false);
    // Asks for an expression through the search dialog, then tags or finds with it as FindOrTag.
    void AskFindOrTag(bool tag);
    // The locate dialog: lists the references of the last locating search (asking for an
    // expression when there was none) and makes the one chosen current.
    void LocateReferences();
    // Repeats the last find of any window from the current reference; false when there was none
    // (the caller then asks for an expression).
    bool FindNext();
    // Repeats the last find, or asks for an expression when there was none.
    void GetNextReference();
    // The tag check box of the detail panel, as the user clicks it.
    void SetCurrentTag(bool tagged);
    // Tags that a search, a structure check or a display sort found, for the text `madeFrom`:
    // they replace the user's (who is asked first while some would be lost); the window then
    // shows the first of them.
    void ReplaceTagsFound(const RefSet& found, std::shared_ptr<const ReferenceReader> madeFrom);
    int SelectionCount() const { return selection_.Count(); }

    // ---- Copying ----
    void CopyText();
    void CreateLongFormat();
    void CreateShortFormat();
    void CreatePseudoCitations();

    // ---- Changing the file ----
    void DeleteCurrent();
    void DeleteTagged();
    void Compress();
    void AppendToFile(bool tagged);
    // Appends reference texts (each followed by an empty line) dropped from another list.
    void AppendDropped(const std::string& texts);
    void Remap();
    // Moves to the first tagged reference in display order.
    void GoToFirstTagged();

    // After the settings of fonts and colours changed.
    void RestyleWindow();
    void Redisplay(bool listFollow);

    // The message panel of the window (LocWinMsg).
    QString MessageText() const;

    // The question before a search, a structure check or a display sort replaces the tags of
    // `file`, when `untagged` references would lose theirs; true to replace them.
    static bool AskUntag(QWidget* parent, const std::string& file, int untagged);

signals:
    // The file can no longer be read; the main window closes the window.
    void Disconnected();
    // The window shows another view.
    void ViewChanged();

protected:
    void changeEvent(QEvent* event) override;
    // A narrower window narrows the detail panel first, so that the list keeps its room.
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    void BuildPopupMenu();
    void ConnectDocument();
    void Retranslate();
    void ApplyView();
    void SplitterMoved();
    void UpdateTagCount();
    void ShowStatusOf(int position);
    void StepToTagged(int direction);
    std::string HeaderText();
    void ShowDetail();
    void FollowList();
    void ResetSelection();
    void SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void TimerTick();
    void ListTagToggle(int row);
    void RowActivated(int row);
    void AuthorSearchKey(int key, const QString& text);
    void ShowMessage(const QString& text);
    // The last search text of the window, as navigation shows it in the message panel.
    void ShowLastSearch();
    void ShowFound(bool found, MsgId said, const std::string& expression);
    // Hands a change to the document; a failure is shown (an answered No is none).
    bool Execute(DocumentCommand& command);
    // The tags the user chose become the file's.
    void ApplyTags(RefSet tags);
    void Fail(const Outcome& outcome, int helpContext);
    // LocateServices
    TagDlg& SearchDialog() override;
    HistoryLists& History() override;
    Progress& GeneralProgress() override;
    int RunModal(QDialog& dialog) override;
    QMessageBox::StandardButton AskYesNoCancel(const QString& text, int helpContext) override;
    void Locate(const std::string& expression, bool indexed) override;
    std::string& LastLocateExpression() override;
    void Unlocate(const std::vector<int>& indices, bool all) override;
    void ApplyLocateMarks(const RefSet& tags) override;
    void Fail(const Outcome& outcome) override;
    void Stored(const Outcome& written) override;
    bool Writable();
    // After the file's rows changed: the list takes them anew and the window shows the current
    // reference.
    void Reshow();
    void PutRenderedOnClipboard(bool longForm);
    // The short descriptions of the first references of `absolute` for a question.
    std::vector<std::string> Descriptions(const std::vector<int>& absolute) const;
    void DisplaySortEnded(const DisplaySortReport& report, DisplayOrder savedOrder,
                          int savedReference);

    RefWinServices& services_;
    ReferenceDocument document_;
    View view_ = Combined;
    RefSet selection_;
    int lastSelectedRow_ = -1;
    bool followingList_ = false;
    bool listFollows_ = true;  // a move shows the current reference in the list too
    QString typedAuthor_;      // the type-ahead author search being typed
    QString lastAuthorSearch_; // the last one searched for
    std::string lastSearch_;   // the last tag or find expression of this window, as shown
    QTimer winRefTimer_;

    QLabel* refNumb_ = nullptr;
    QLabel* tagInfo_ = nullptr;
    QFrame* locWinMsg_ = nullptr;
    QLabel* message_ = nullptr;
    QLabel* selectionCount_ = nullptr;
    QLabel* bupIdString_ = nullptr;
    QLabel* absRefNumb_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QFrame* singleRef_ = nullptr;
    QLabel* image_ = nullptr;
    QCheckBox* tagBox_ = nullptr;
    RichEditDA* idString_ = nullptr;
    RichEditDA* header_ = nullptr;
    RichEditDA* abstract_ = nullptr;
    QWidget* urlPanel_ = nullptr;
    QComboBox* urlList_ = nullptr;
    QPushButton* goUrl_ = nullptr;
    QFrame* multiRefs_ = nullptr;
    ReferenceListView* list_ = nullptr;
    ReferenceListModel* model_ = nullptr;
    ReferenceLineDelegate* delegate_ = nullptr;
    QMenu* popup_ = nullptr;
};

} // namespace cvx
