#pragma once
// What the whole desktop program shares, in one object that the main window owns and every
// reference window reads: the global format with the apply-format flag, the clipboard options,
// the words of the last search with the last find, the history lists, and the gate that lets one
// display sort run at a time. Its signals tell the windows when the format or the style changed,
// and when a setting could not be stored.

#include "formats/FormatDesc.h"
#include "joboptions/JobOptions.h"
#include "search/HitMarks.h"
#include "settings/HistoryLists.h"
#include "text/Outcome.h"

#include <QObject>

#include <string>

namespace cvx {

class SettingsStore;

// The last find of any reference window, which "Find next reference" repeats.
struct LastFind {
    std::string expression;
    bool indexed = false;
};

class ProgramState : public QObject {
    Q_OBJECT
public:
    // Reads the flags and history lists of the settings.
    explicit ProgramState(QObject* parent = nullptr);

    // ---- The global format ----
    const TFormatDesc& GlobalFormat() const { return format_; }
    // Loads a format file as the global format; a failure leaves the default format.
    Outcome LoadGlobalFormat(const std::string& name);
    // Reference windows render the header through the global format.
    bool ApplyFormat() const { return applyFormat_; }
    void SetApplyFormat(bool on);

    // ---- The clipboard ----
    // The options as stored, with the program's LaTeX flag (read at start, changed by its
    // command); hiding the file reference needs RTF.
    ClipboardOptions Clipboard() const;
    bool Latex() const { return latex_; }
    void SetLatex(bool on);
    void SetSuppressRtf(bool on);
    void SetHideReferences(bool on);

    // ---- Searching ----
    // The words every window's displays mark: those of the last search of any window.
    const SearchHits& Hits() const { return hits_; }
    void RecordSearch(SearchMode mode, const SearchResult& result, bool succeeded);
    LastFind& LastFindOfProgram() { return lastFind_; }
    // The expression of the last locating search (empty before the first).
    std::string& LastLocateExpression() { return lastLocate_; }
    HistoryLists& History() { return history_; }
    // The history lists are written back when the program ends.
    Outcome SaveHistory();

    // ---- Sorting the display ----
    // The display is never sorted again after a change ("Resort always" 0, also when unset).
    bool ResortSuppressed() const;
    // Off: the display of files below "Resort limit" (2000 unless a larger one is stored) is
    // sorted again after a change.
    void SetResortSuppressed(bool on);
    // One display sort runs at a time.
    bool DisplaySortRunning() const { return displaySortRunning_; }
    // False when one runs already; otherwise the gate is taken.
    bool TryStartDisplaySort();
    void EndDisplaySort();

    // ---- Settings ----
    // Reports a write to the settings: a failure goes to the status line.
    void Stored(const Outcome& written);
    // The fonts and colours of the settings changed (the customize dialog).
    void StyleWasChanged() { emit StyleChanged(); }

signals:
    // The global format or the apply-format flag changed: headers are rendered anew.
    void FormatChanged();
    // Fonts and colours changed.
    void StyleChanged();
    void ClipboardOptionsChanged();
    // A search recorded new hit words.
    void HitsChanged();
    void DisplaySortChanged();
    // A setting could not be written; `message` says which and why (code page 1252).
    void SettingsNotStored(const std::string& message);

private:
    TFormatDesc format_;
    bool applyFormat_ = false;
    bool latex_ = false;
    SearchHits hits_;
    LastFind lastFind_;
    std::string lastLocate_;
    HistoryLists history_;
    bool displaySortRunning_ = false;
};

} // namespace cvx
