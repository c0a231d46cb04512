// The command table of the main window: one row per command. A new command is one row here (its
// action, menu place aside) and the one function it runs; its state is the row's condition.

#include "shell/widgets/MainForm.h"

#include "shell/widgets/RefWinForm.h"
#include "text/HelpTopics.h"
#include "text/widgets/DialogSeams.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace cvx {

namespace {

using mw = msg::MainWindow;
using tw = msg::ToolsWindow;
using C = Command;
using S = CommandState;

// No shortcut.
constexpr QKeyCombination kNoKey(Qt::Key_unknown);

// ---- When a command is enabled ----
bool Always(const S&) {
    return true;
}
bool Active(const S& s) {
    // Each condition below that looks at per-window counts checks this first, so none of them can
    // enable a command while s.window is null, whatever the counts hold.
    return s.window != nullptr;
}
bool Tagged(const S& s) {
    // With a window active but nothing tagged (tagged == 0), this is false.
    return Active(s) && s.tagged > 0;
}
bool Children(const S& s) {
    // Does not check Active: any child window count above zero is enough, even with s.window null.
    // That is why the actions that use it reach the MDI area directly rather than through w.
    return s.children > 0;
}
bool Deleted(const S& s) {
    // Both a window and at least one deleted reference in it are needed before compressing is
    // offered.
    return Active(s) && s.deleted > 0;
}
bool NotIndexing(const S& s) {
    // Independent of the active window, so an index file can be created with no reference window
    // open, though not while indexing is already under way.
    return !s.indexing;
}
bool NoDisplaySort(const S& s) {
    // False both with no window and while the active window is sorting its display order, so a
    // second sort cannot start over a running one.
    return Active(s) && !s.displaySorting;
}
bool NoCheck(const S& s) {
    // Same pattern as NoDisplaySort: a structure check is offered only on an active window that is
    // not already being checked.
    return Active(s) && !s.checking;
}
// Tagged-only mode can be left when nothing is tagged any more.
bool TaggedOrTaggedOnly(const S& s) {
    // Examples: tagged 3 → enabled; tagged 0 with taggedOnly set → enabled; tagged 0 without
    // taggedOnly, or no window → disabled.
    return Tagged(s) || (Active(s) && s.taggedOnly);
}
// Hiding the file reference means nothing without RTF.
bool WithRtf(const S& s) {
    // Needs no active window, because it reads only the clipboard settings.
    return !s.clipboard.suppressRtf;
}

// ---- When a switch is on ----
bool TaggedOnly(const S& s) {
    // Unchecked whenever no window is active, even if the last window's mode was tagged-only.
    return Active(s) && s.taggedOnly;
}
template <int view> bool ViewIs(const S& s) {
    // One instantiation per view, used as the checked state of the three view rows. The int
    // template argument is compared with s.view, so at most one of them shows checked, and none
    // with no window.
    return Active(s) && s.view == view;
}
bool ApplyingFormat(const S& s) {
    // Reads the program-wide flag that Applyformattorefheader1 toggles.
    return s.applyFormat;
}
bool HidingReferences(const S& s) {
    // Shows unchecked while RTF is suppressed, even if hideReferences is stored true. This matches
    // WithRtf disabling the row in that case.
    return s.clipboard.hideReferences && !s.clipboard.suppressRtf;
}
bool SuppressingRtf(const S& s) {
    // Both the enabled state of Hidefilereference1 and this check read the same flag.
    return s.clipboard.suppressRtf;
}
bool Latex(const S& s) {
    // A plain read of the stored setting; the row toggles it through program_.SetLatex.
    return s.clipboard.latexEnabled;
}
bool ResortSuppressed(const S& s) {
    // The popup-menu switch is program-wide, not per window.
    return s.resortSuppressed;
}

} // namespace

// Rows in the order of Command (a test holds them to it). A command of the active window finds
// it enabled (and not busy) when it runs, as its condition says.
std::span<const CommandRow> MainForm::Commands() {
    // The window a command of the active window acts on.
    static constexpr auto w = [](MainForm& m) -> RefWinForm& { return *m.ActiveRefWin(); };
    static constexpr auto kRows = std::to_array<CommandRow>({
        // File
        {C::FileOpenItem, "FileOpenItem", mw::FileOpenItem, Qt::CTRL | Qt::Key_O,
         IconKind::OpenFile, 1102, Always, nullptr, [](MainForm& m) { m.OpenWithDialog(); }},
        {C::AppendThisRefToFile, "AppendThisRefToFile", mw::AppendThisRefToFile,
         Qt::CTRL | Qt::Key_1, IconKind::None, 1104, Active, nullptr,
         [](MainForm& m) { w(m).AppendToFile(false); }},
        {C::Writetaggedreferences1, "Writetaggedreferences1", mw::Writetaggedreferences1,
         Qt::CTRL | Qt::Key_W, IconKind::None, 1104, Tagged, nullptr,
         [](MainForm& m) { w(m).AppendToFile(true); }},
        {C::FileCloseItem, "FileCloseItem", mw::FileCloseItem, Qt::CTRL | Qt::Key_F4,
         IconKind::None, 1105, Children, nullptr,
         [](MainForm& m) {
             // Children counts windows but does not guarantee one is active: activeSubWindow
             // returns null when none is, and then the command does nothing.
             if (QMdiSubWindow* sub = m.area_->activeSubWindow()) {
                 // close() sends the subwindow a close event rather than destroying it, so the
                 // window's own close handling runs first.
                 sub->close();
             }
         }},
        {C::CloseAllwindows1, "CloseAllwindows1", mw::CloseAllwindows1, kNoKey, IconKind::None,
         1106, Children, nullptr, [](MainForm& m) { m.area_->closeAllSubWindows(); }},
        {C::Fileinformation1, "Fileinformation1", mw::Fileinformation1,
         Qt::CTRL | Qt::Key_Return, IconKind::None, 1107, Active, nullptr,
         [](MainForm& m) { m.ShowFileInformation(); }},
        {C::Createindexfile1, "Createindexfile1", mw::Createindexfile1, kNoKey, IconKind::None,
         1108, NotIndexing, nullptr, [](MainForm& m) { m.CreateIndexFile(); }},
        {C::ReMapfile1, "reMapfile1", mw::ReMapfile1, kNoKey, IconKind::None, 1109, Active,
         nullptr, [](MainForm& m) { w(m).Remap(); }},
        {C::Compressfile1, "Compressfile1", mw::Compressfile1, kNoKey, IconKind::None, 1110,
         Deleted, nullptr, [](MainForm& m) { w(m).Compress(); }},
        {C::FileExitItem, "FileExitItem", mw::FileExitItem, Qt::ALT | Qt::Key_F4, IconKind::None,
         1112, Always, nullptr, [](MainForm& m) { m.close(); }},
        // Edit
        {C::CopyItem, "CopyItem", mw::CopyItem, Qt::CTRL | Qt::Key_C, IconKind::None, 1201,
         Active, nullptr, [](MainForm& m) { w(m).CopyText(); }},
        {C::Deletecurrentreference1, "Deletecurrentreference1", mw::Deletecurrentreference1,
         Qt::SHIFT | Qt::CTRL | Qt::Key_D, IconKind::None, 1205, Active, nullptr,
         [](MainForm& m) { w(m).DeleteCurrent(); }},
        {C::Deletetaggedreferences1, "Deletetaggedreferences1", mw::Deletetaggedreferences1,
         kNoKey, IconKind::None, 1206, Tagged, nullptr,
         [](MainForm& m) { w(m).DeleteTagged(); }},
        {C::Checkfilestructure1, "Checkfilestructure1", mw::Checkfilestructure1,
         Qt::SHIFT | Qt::Key_F7, IconKind::None, 1209, NoCheck, nullptr,
         [](MainForm& m) { m.StartStructureCheck(w(m)); }},
        // Search
        {C::Getreferences2, "Getreferences2", msg::SearchDialog::FindReference,
         Qt::CTRL | Qt::Key_F, IconKind::Find, 1401, Active, nullptr,
         [](MainForm& m) { w(m).AskFindOrTag(false); }},
        {C::Getnextreference2, "Getnextreference2", msg::SearchDialog::FindNextReference,
         QKeyCombination(Qt::Key_F3), IconKind::None, 1402, Active, nullptr,
         [](MainForm& m) { w(m).GetNextReference(); }},
        {C::Tagreferences1, "Tagreferences1", msg::SearchDialog::TagReferences,
         Qt::CTRL | Qt::Key_T, IconKind::Tag, 1403, Active, nullptr,
         [](MainForm& m) { w(m).AskFindOrTag(true); }},
        {C::Tagbyreferencenumber1, "Tagbyreferencenumber1", mw::Tagbyreferencenumber1,
         Qt::SHIFT | Qt::CTRL | Qt::Key_F9, IconKind::None, 1404, Active, nullptr,
         [](MainForm& m) { m.TagByNumbers(w(m)); }},
        {C::Toggletagstatus1, "Toggletagstatus1", mw::Toggletagstatus1,
         Qt::SHIFT | Qt::CTRL | Qt::Key_T, IconKind::None, 1405, Active, nullptr,
         [](MainForm& m) { w(m).ToggleTagOfSelection(); }},
        {C::Tagall1, "Tagall1", mw::Tagall1, Qt::CTRL | Qt::Key_A, IconKind::None, 1412, Active,
         nullptr, [](MainForm& m) { w(m).TagAll(); }},
        {C::Inverttagging2, "Inverttagging2", mw::Inverttagging2,
         Qt::SHIFT | Qt::CTRL | Qt::Key_I, IconKind::None, 1406, Active, nullptr,
         [](MainForm& m) { w(m).InvertTags(); }},
        {C::Clearalltagging1, "Clearalltagging1", mw::Clearalltagging1,
         Qt::SHIFT | Qt::CTRL | Qt::Key_C, IconKind::None, 1407, Active, nullptr,
         [](MainForm& m) { w(m).ClearTags(); }},
        {C::Selecttaggedrefs1, "Selecttaggedrefs1", mw::Selecttaggedrefs1,
         Qt::SHIFT | Qt::CTRL | Qt::Key_S, IconKind::None, 1408, Tagged, nullptr,
         [](MainForm& m) { w(m).SelectTagged(); }},
        {C::Tagselected2, "Tagselected2", mw::Tagselected2, kNoKey, IconKind::None, 1409, Active,
         nullptr, [](MainForm& m) { w(m).TagSelected(); }},
        {C::Locatereferences2, "Locatereferences2", msg::SearchDialog::LocateReferences,
         Qt::CTRL | Qt::Key_L, IconKind::Locate, 1410, Active, nullptr,
         [](MainForm& m) { w(m).LocateReferences(); }},
        // View
        {C::Firstreference1, "Firstreference1", mw::Firstreference1, Qt::CTRL | Qt::Key_Home,
         IconKind::None, 1301, Active, nullptr, [](MainForm& m) { w(m).FirstReference(); }},
        // With Ctrl held down the buttons go to the ends of the file.
        {C::Previousreferences1, "Previousreferences1", mw::Previousreferences1,
         QKeyCombination(Qt::Key_PageUp), IconKind::Previous, 1302, Active, nullptr,
         [](MainForm& m) {
             // The modifiers are read when the action runs, not taken from its shortcut. So
             // Ctrl-clicking the button gives FirstReference. Ctrl+PageUp as a key belongs to
             // Scrollonepageup1 instead.
             const bool toEnd = QApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
             toEnd ? w(m).FirstReference() : w(m).PreviousReference();
         }},
        {C::Nextreference1, "Nextreference1", mw::Nextreference1,
         QKeyCombination(Qt::Key_PageDown), IconKind::Next, 1303, Active, nullptr,
         [](MainForm& m) {
             // Same rule as Previousreferences1, going the other way: Ctrl-click → LastReference,
             // plain → NextReference.
             const bool toEnd = QApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
             toEnd ? w(m).LastReference() : w(m).NextReference();
         }},
        {C::Lastreference1, "Lastreference1", mw::Lastreference1, Qt::CTRL | Qt::Key_End,
         IconKind::None, 1304, Active, nullptr, [](MainForm& m) { w(m).LastReference(); }},
        {C::Jumptoreference1, "Jumptoreference1", mw::Jumptoreference1, Qt::CTRL | Qt::Key_J,
         IconKind::None, 1305, Active, nullptr, [](MainForm& m) { m.JumpToReference(w(m)); }},
        {C::Scrollonepageup1, "Scrollonepageup1", mw::Scrollonepageup1,
         Qt::CTRL | Qt::Key_PageUp, IconKind::None, 1306, Active, nullptr,
         [](MainForm& m) { w(m).ScrollPage(true); }},
        {C::Scrollonepagedown1, "Scrollonepagedown1", mw::Scrollonepagedown1,
         Qt::CTRL | Qt::Key_PageDown, IconKind::None, 1307, Active, nullptr,
         [](MainForm& m) { w(m).ScrollPage(false); }},
        {C::Previousreferences2, "Previousreferences2", mw::Previousreferences2,
         Qt::CTRL | Qt::Key_P, IconKind::PreviousTagged, 1308, Tagged, nullptr,
         [](MainForm& m) { w(m).PreviousTagged(); }},
        {C::Nextreference2, "Nextreference2", mw::Nextreference2, Qt::CTRL | Qt::Key_N,
         IconKind::NextTagged, 1309, Tagged, nullptr, [](MainForm& m) { w(m).NextTagged(); }},
        {C::Setdisplayorder1, "Setdisplayorder1", mw::Setdisplayorder1,
         Qt::SHIFT | Qt::CTRL | Qt::Key_F8, IconKind::None, 1310, Active, nullptr,
         [](MainForm& m) { m.SetDisplayOrderCommand(); }},
        // Combined, single reference, list, and round again.
        {C::Changeview2, "Changeview2", mw::Changeview2, QKeyCombination(Qt::Key_F8),
         IconKind::ViewCombined, 1312, Active, nullptr,
         [](MainForm& m) {
             // The 3 is the number of views, and the cast assumes View's values are 0, 1 and 2 in
             // the order the comment above gives. Example: ViewKind() 2 → (2 + 1) % 3 = 0, back to
             // the first view. A fourth view would need both the 3 and the order checked.
             w(m).ChangeView(static_cast<RefWinForm::View>((w(m).ViewKind() + 1) % 3));
         }},
        {C::Splitview3, "Splitview3", mw::Splitview3, kNoKey, IconKind::None, 1312, Active,
         ViewIs<RefWinForm::Combined>,
         [](MainForm& m) { w(m).ChangeView(RefWinForm::Combined); }},
        {C::Singlereferenceview3, "Singlereferenceview3", mw::Singlereferenceview3, kNoKey,
         IconKind::None, 1312, Active, ViewIs<RefWinForm::SingleReference>,
         [](MainForm& m) { w(m).ChangeView(RefWinForm::SingleReference); }},
        {C::Listview3, "Listview3", mw::Listview3, kNoKey, IconKind::None, 1312, Active,
         ViewIs<RefWinForm::List>, [](MainForm& m) { w(m).ChangeView(RefWinForm::List); }},
        {C::Listtaggedonly1, "Listtaggedonly1", mw::Listtaggedonly1, QKeyCombination(Qt::Key_F9),
         IconKind::TaggedOnly, 1313, TaggedOrTaggedOnly, TaggedOnly,
         [](MainForm& m) { w(m).SetListTaggedOnly(!w(m).ListTaggedOnly()); }},
        // Formats
        {C::Loadformatfile1, "Loadformatfile1", mw::Loadformatfile1, kNoKey, IconKind::None,
         1501, Always, nullptr, [](MainForm& m) { m.LoadFormat(); }},
        {C::Applyformattorefheader1, "Applyformattorefheader1", mw::Applyformattorefheader1,
         Qt::CTRL | Qt::Key_F8, IconKind::None, 1502, Always, ApplyingFormat,
         [](MainForm& m) { m.program_.SetApplyFormat(!m.program_.ApplyFormat()); }},
        {C::CreateLongformat1, "CreateLongformat1", mw::CreateLongformat1, Qt::ALT | Qt::Key_L,
         IconKind::LongFormat, 1503, Active, nullptr,
         [](MainForm& m) { w(m).CreateLongFormat(); }},
        {C::CreateShortformat1, "CreateShortformat1", mw::CreateShortformat1,
         Qt::ALT | Qt::Key_S, IconKind::ShortFormat, 1504, Active, nullptr,
         [](MainForm& m) { w(m).CreateShortFormat(); }},
        {C::Createpseudocitation1, "Createpseudocitation1", mw::Createpseudocitation1,
         Qt::ALT | Qt::Key_D, IconKind::PseudoCitation, 1505, Active, nullptr,
         [](MainForm& m) { w(m).CreatePseudoCitations(); }},
        {C::Hidefilereference1, "Hidefilereference1", mw::Hidefilereference1, kNoKey,
         IconKind::None, 1506, WithRtf, HidingReferences,
         [](MainForm& m) {
             // Toggles the stored hideReferences, not the shown check, which HidingReferences
             // masks with suppressRtf. The row is only enabled while RTF is not suppressed, so
             // there the two agree.
             m.program_.SetHideReferences(!m.program_.Clipboard().hideReferences);
         }},
        {C::SuppressRTFformat1, "SuppressRTFformat1", mw::SuppressRTFformat1, kNoKey,
         IconKind::None, 1507, Always, SuppressingRtf,
         [](MainForm& m) { m.program_.SetSuppressRtf(!m.program_.Clipboard().suppressRtf); }},
        {C::EnableLaTexprocessing1, "EnableLaTexprocessing1", mw::EnableLaTexprocessing1,
         kNoKey, IconKind::None, 1508, Always, Latex,
         [](MainForm& m) { m.program_.SetLatex(!m.program_.Latex()); }},
        // Tools
        {C::Sortdisplayorder1, "Sortdisplayorder1", mw::Sortdisplayorder1,
         Qt::CTRL | Qt::ALT | Qt::Key_O, IconKind::SortDisplay, 1609, NoDisplaySort, nullptr,
         [](MainForm& m) { w(m).SortDisplayOrder(); }},
        // Tools: the pages of the tools window
        {C::Comparefiles1, "Comparefiles1", tw::Comparefiles1, Qt::CTRL | Qt::ALT | Qt::Key_C,
         IconKind::None, help::kComparePage, Always, nullptr,
         [](MainForm& m) { m.ShowTools(ToolsPage::Compare); }},
        {C::Completeadocument1, "Completeadocument1", tw::Completeadocument1,
         Qt::CTRL | Qt::ALT | Qt::Key_D, IconKind::None, help::kDocumentPage, Always, nullptr,
         [](MainForm& m) { m.ShowTools(ToolsPage::Document); }},
        {C::Createreferencelists1, "Createreferencelists1", tw::Createreferencelists1,
         Qt::CTRL | Qt::ALT | Qt::Key_L, IconKind::MakeList, help::kListPage, Always, nullptr,
         [](MainForm& m) { m.ShowTools(ToolsPage::List); }},
        {C::Exportreferences1, "Exportreferences1", tw::Exportreferences1,
         Qt::CTRL | Qt::ALT | Qt::Key_E, IconKind::None, help::kExportPage, Always, nullptr,
         [](MainForm& m) { m.ShowTools(ToolsPage::Export); }},
        {C::Importreferences1, "Importreferences1", tw::Importreferences1,
         Qt::CTRL | Qt::ALT | Qt::Key_I, IconKind::Import, help::kImportCommand, Always, nullptr,
         [](MainForm& m) { m.ShowTools(ToolsPage::Import); }},
        {C::Sortfiles1, "Sortfiles1", tw::Sortfiles1, Qt::CTRL | Qt::ALT | Qt::Key_S,
         IconKind::None, help::kSortPage, Always, nullptr,
         [](MainForm& m) { m.ShowTools(ToolsPage::Sort); }},
        // Window
        {C::WindowCascadeItem, "WindowCascadeItem", mw::WindowCascadeItem,
         Qt::CTRL | Qt::Key_F5, IconKind::None, 1701, Children, nullptr,
         [](MainForm& m) {
             // The area arranges the windows first; the value stored afterwards records that
             // cascade was the last arrangement.
             m.area_->cascadeSubWindows();
             m.arrangement_ = 2;
         }},
        {C::WindowTileItem, "WindowTileItem", mw::WindowTileItem, kNoKey, IconKind::None, 1702,
         Children, nullptr,
         [](MainForm& m) {
             // Tile stores 1 where cascade stores 2; code reading arrangement_ tells the two apart
             // only by these values.
             m.area_->tileSubWindows();
             m.arrangement_ = 1;
         }},
        {C::WindowMinimizeItem, "WindowMinimizeItem", mw::WindowMinimizeItem, kNoKey,
         IconKind::None, 1703, Children, nullptr, [](MainForm& m) { m.MinimizeAll(); }},
        {C::Browse1, "Browse1", mw::Browse1, Qt::CTRL | Qt::Key_F6, IconKind::None, 1704,
         Children, nullptr, [](MainForm& m) { m.BrowseWindows(); }},
        // Help
        {C::Contents1, "Contents1", mw::Contents1, Qt::CTRL | Qt::Key_F1, IconKind::None, 1801,
         Always, nullptr, [](MainForm& m) { ShowHelpTopic(&m, help::kContents); }},
        {C::HelpAboutItem, "HelpAboutItem", mw::HelpAboutItem, kNoKey, IconKind::None,
         help::kAbout, Always, nullptr, [](MainForm& m) { m.ShowAbout(); }},
        // The popup menu
        {C::SuppresConditionalDisplaySorting, "SuppresConditionalDisplaySorting",
         msg::RefWinForm::PopupSuppressSorting, kNoKey, IconKind::None, help::kReferenceWindow, Always,
         ResortSuppressed,
         [](MainForm& m) { m.program_.SetResortSuppressed(!m.program_.ResortSuppressed()); }},
    });
    // Checks the count only: adding a Command without a row, or a row without a Command, fails to
    // compile. A row out of order still compiles.
    static_assert(kRows.size() == static_cast<std::size_t>(kCommandCount),
                  "every command has its row");
    // The span views a function-local static array, so it stays valid for the whole program and
    // callers may keep it.
    return kRows;
}

} // namespace cvx
