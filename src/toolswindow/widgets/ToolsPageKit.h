#pragma once
// What the pages of the tools window share: the base of a page (its window, its name field rows),
// the counts of a named reference file, the directory rule of output names and the checks of an
// output file before an operation writes it.

#include "text/widgets/DialogPage.h"

#include <QString>

#include <functional>
#include <string>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;

namespace cvx {

class ToolsHost;
struct MsgId;

// The counts of a reference file as a page shows them.
struct FileCounts {
    bool exists = false; // a reference file that could be read
    int references = 0;
    int tagged = 0;
    int deleted = 0;
};

// Reads the counts of `name`; a file that is no reference file (a download, a manuscript) is not
// opened, so that no map is written beside it. (A window's tags are stored as they change, so the
// counts see them.)
FileCounts CountReferences(const std::string& name);

// "%s refs", "%s tagged" and "%s deleted" (a label not given is skipped), disabled for a file
// that does not exist.
void ShowCounts(const FileCounts& counts, QLabel* count, QLabel* deleted, QLabel* tagged);

// A name typed without a folder is put into the lists folder ("ListDir"); the caret goes to its
// end. True when the name was changed.
bool ApplyListDirectory(QLineEdit& edit);

// Whether an operation may write `name`: an existing file that is write-protected, that another
// program holds open for writing or that another writer holds is refused with its message (true:
// it may).
bool OutputWritable(QWidget* parent, const std::string& name);

// A hint of the catalogue ("short|long"): the short part as the tip and the accessible name, the
// long one for the status line.
void SetHint(QWidget& widget, MsgId hint);

// A drop-down list of `count` catalogue entries from `first` (the seven orders of references,
// the ten collations, ...), its entry `selected` chosen when it is one of them.
void FillCatalogueBox(QComboBox& box, MsgId first, int count, int selected);

// A number as a label shows it.
QString Number(int n);

// The text of a name field as a path, trimmed.
std::string FieldPath(const QLineEdit& edit);

// The folder of a format library as the pages use it: the stored one, else the default format
// folder when it holds formats, else the style library the program ships.
std::string FormatLibraryDirectory(const std::string& stored);

// A page's choice of output style: the formats of a library folder in a drop-down list, the
// library's name and the button that chooses another library.
struct FormatChoice {
    QComboBox* box = nullptr;
    QLabel* library = nullptr;
    std::string directory;

    // Fills the list from `folder` (FormatLibraryDirectory) and selects `name` (entry 0 when it
    // is not there); false when the folder holds no formats.
    bool Fill(const std::string& folder, const std::string& name);
    bool HasFormats() const;
    // The chosen format file, "<folder>/<name>.for"; empty without formats.
    std::string FormatFile() const;
};

class ToolsPageBase : public DialogPage {
    Q_OBJECT
public:
    ToolsPageBase(ToolsHost& host, QWidget* parent);
    Outcome Save() override { return Outcome::Ok(); }

protected:
    // A row of the grid: the caption (its buddy the field), the name field and its browse button,
    // which Ctrl+Enter in the field and a double-click run too.
    QLineEdit* AddFileRow(QGridLayout& grid, int row, const char* editName, MsgId caption,
                          MsgId hint, const char* buttonName, MsgId buttonHint,
                          const std::function<void()>& browse);
    // A label of the page with its objectName.
    QLabel* NewLabel(const char* name, const QString& text = {});
    // A drop-down list with its caption in column 0 of `row`.
    QComboBox* AddBoxRow(QGridLayout& grid, int row, const char* name, MsgId caption);
    // The rows of an output style: the list (with `caption`) and, below it, the library's name
    // with the button that chooses another library (a format file of it); `changed` runs after
    // the user chose a style or a library.
    FormatChoice AddFormatRows(QGridLayout& grid, int row, const char* boxName, MsgId caption,
                               const char* labelName, const char* buttonName,
                               const std::function<void()>& libraryChosen);
    // A row of a result panel: the caption and the count (right-aligned) it names.
    QLabel* AddResultRow(QGridLayout& grid, int row, MsgId caption, const char* name);

    ToolsHost& host_;
};

} // namespace cvx
