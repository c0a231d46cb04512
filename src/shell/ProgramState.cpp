/*
 * Holds what all windows share, in memory and in the settings store. The constructor reads the
 * history lists and the LaTeX and apply-format flags once. Each setter writes through a fresh
 * SettingsStore, reports a failed write through Stored, then emits the signal its readers follow.
 * Suppressing RTF, hiding references and resorting are kept only in the store and read anew on
 * each call. The display-sort gate is a plain flag taken by TryStartDisplaySort and released by
 * EndDisplaySort.
 */
#include "shell/ProgramState.h"

#include "formats/FormatFile.h"
#include "settings/SettingsStore.h"

namespace cvx {

ProgramState::ProgramState(QObject* parent) : QObject(parent) {
    const SettingsStore store;
    history_.LoadHistoryLists(store);
    latex_ = store.ReadBool(Setting::EnabledLatex);
    applyFormat_ = store.ReadBool(Setting::UseFormat);
}

Outcome ProgramState::LoadGlobalFormat(const std::string& name) {
    TFormatDesc loaded;
    // The file is loaded into a local copy first, so a failed load leaves the current format and
    // emits nothing.
    if (Outcome r = LoadFormatFile(loaded, name); !r) {
        return r;
    }
    format_ = loaded;
    emit FormatChanged();
    return Outcome::Ok();
}

void ProgramState::SetApplyFormat(bool on) {
    applyFormat_ = on;
    SettingsStore store;
    Stored(store.WriteBool(Setting::UseFormat, on));
    emit FormatChanged();
}

ClipboardOptions ProgramState::Clipboard() const {
    ClipboardOptions options = ReadClipboardOptions(SettingsStore());
    // The in-memory LaTeX flag replaces whatever the store holds for it.
    options.latexEnabled = latex_;
    // Hiding needs RTF: with suppressRtf on, hideReferences is false whatever is stored.
    options.hideReferences = options.hideReferences && !options.suppressRtf;
    return options;
}

void ProgramState::SetLatex(bool on) {
    latex_ = on;
    SettingsStore store;
    Stored(store.WriteBool(Setting::EnabledLatex, on));
    emit ClipboardOptionsChanged();
}

void ProgramState::SetSuppressRtf(bool on) {
    // No member keeps this flag; Clipboard reads it back from the store.
    SettingsStore store;
    Stored(store.WriteBool(Setting::SuppressRtf, on));
    emit ClipboardOptionsChanged();
}

void ProgramState::SetHideReferences(bool on) {
    SettingsStore store;
    Stored(store.WriteBool(Setting::HideReferencesInPseudoCitations, on));
    emit ClipboardOptionsChanged();
}

void ProgramState::RecordSearch(SearchMode mode, const SearchResult& result, bool succeeded) {
    hits_.Record(mode, result, succeeded);
    emit HitsChanged();
}

Outcome ProgramState::SaveHistory() {
    SettingsStore store;
    return history_.SaveHistoryLists(store);
}

namespace {

// "Interface\Resort always": 0 (or unset) never sort again after a change, 2 when the file holds
// fewer references than "Resort limit" (a limit of 9 or less counts as unset).
constexpr int kResortNever = 0;
constexpr int kResortBelowLimit = 2;
// A stored limit must be larger than this to be kept.
constexpr int kSmallestResortLimit = 9;
constexpr int kDefaultResortLimit = 2000;

} // namespace

bool ProgramState::ResortSuppressed() const {
    return SettingsStore().ReadInt(Setting::ResortAlways) == kResortNever;
}

void ProgramState::SetResortSuppressed(bool on) {
    SettingsStore store;
    if (on) {
        Stored(store.WriteInt(Setting::ResortAlways, kResortNever));
    } else {
        // Turning resorting back on keeps a stored limit above 9 and otherwise writes the default:
        // a stored 5 becomes 2000, a stored 5000 stays.
        const int limit = store.ReadInt(Setting::ResortLimit);
        Stored(store.WriteInt(Setting::ResortAlways, kResortBelowLimit));
        Stored(store.WriteInt(Setting::ResortLimit,
                              limit > kSmallestResortLimit ? limit : kDefaultResortLimit));
    }
    emit DisplaySortChanged();
}

bool ProgramState::TryStartDisplaySort() {
    // A second caller while the gate is taken gets false and no signal.
    if (displaySortRunning_) {
        return false;
    }
    displaySortRunning_ = true;
    emit DisplaySortChanged();
    return true;
}

void ProgramState::EndDisplaySort() {
    displaySortRunning_ = false;
    emit DisplaySortChanged();
}

void ProgramState::Stored(const Outcome& written) {
    // Successful writes stay silent; only a failure's message reaches the status line.
    if (!written) {
        emit SettingsNotStored(written.message());
    }
}

} // namespace cvx
