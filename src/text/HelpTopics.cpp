/*
 * Maps each help context number to the catalogue message that titles its topic, using one fixed
 * table kept in ascending order of number. HelpTopics hands out the whole table for listing, and
 * HelpTopicTitle looks up a single number in it. A command's topic takes the command's caption,
 * while the other topics have titles of their own. Numbers that code refers to come from the help
 * namespace; the rest are written as plain numbers.
 */
#include "text/HelpTopics.h"

#include <algorithm>
#include <array>

namespace cvx {

namespace {

using mw = msg::MainWindow;
using ht = msg::HelpTopics;
using tw = msg::ToolsWindow;

// A command's topic is titled with its caption; the other topics have titles of their own.
constexpr std::array kTopics{
    HelpTopic{help::kContents, ht::Contents},
    HelpTopic{help::kMainWindow, ht::MainWindow},
    HelpTopic{help::kReferenceWindow, ht::ReferenceWindow},
    HelpTopic{1100, mw::File1},
    HelpTopic{1102, mw::FileOpenItem},
    HelpTopic{1104, mw::AppendThisRefToFile},
    HelpTopic{1105, mw::FileCloseItem},
    HelpTopic{1106, mw::CloseAllwindows1},
    HelpTopic{1107, mw::Fileinformation1},
    HelpTopic{1108, mw::Createindexfile1},
    HelpTopic{1109, mw::ReMapfile1},
    HelpTopic{1110, mw::Compressfile1},
    HelpTopic{1112, mw::FileExitItem},
    HelpTopic{help::kRecentFile, ht::RecentFiles},
    HelpTopic{help::kIndexFile, msg::SmallDialogs::IndexFileTitle},
    HelpTopic{help::kFileProperties, msg::SmallDialogs::FilePropertiesTitle},
    HelpTopic{help::kPickFile, msg::FileOpen::PickFile},
    HelpTopic{1200, mw::Edit1},
    HelpTopic{1201, mw::CopyItem},
    HelpTopic{help::kDeleteCurrent, mw::Deletecurrentreference1},
    HelpTopic{help::kDeleteTagged, mw::Deletetaggedreferences1},
    HelpTopic{help::kCheckStructure, mw::Checkfilestructure1},
    HelpTopic{1300, mw::View1},
    HelpTopic{1301, mw::Firstreference1},
    HelpTopic{1302, mw::Previousreferences1},
    HelpTopic{1303, mw::Nextreference1},
    HelpTopic{1304, mw::Lastreference1},
    HelpTopic{help::kJump, mw::Jumptoreference1},
    HelpTopic{1306, mw::Scrollonepageup1},
    HelpTopic{1307, mw::Scrollonepagedown1},
    HelpTopic{1308, mw::Previousreferences2},
    HelpTopic{1309, mw::Nextreference2},
    HelpTopic{1310, mw::Setdisplayorder1},
    HelpTopic{1312, mw::ChangeDisplayView},
    HelpTopic{1313, mw::Listtaggedonly1},
    HelpTopic{1400, mw::Select1},
    HelpTopic{help::kFindReference, msg::SearchDialog::FindReference},
    HelpTopic{1402, msg::SearchDialog::FindNextReference},
    HelpTopic{help::kTagReferences, msg::SearchDialog::TagReferences},
    HelpTopic{help::kTagByNumbers, mw::Tagbyreferencenumber1},
    HelpTopic{1405, mw::Toggletagstatus1},
    HelpTopic{1406, mw::Inverttagging2},
    HelpTopic{1407, mw::Clearalltagging1},
    HelpTopic{1408, mw::Selecttaggedrefs1},
    HelpTopic{1409, mw::Tagselected2},
    HelpTopic{help::kLocateReferences, msg::SearchDialog::LocateReferences},
    HelpTopic{1412, mw::Tagall1},
    HelpTopic{1500, mw::Formats1},
    HelpTopic{1501, mw::Loadformatfile1},
    HelpTopic{1502, mw::Applyformattorefheader1},
    HelpTopic{help::kLongFormat, mw::CreateLongformat1},
    HelpTopic{help::kShortFormat, mw::CreateShortformat1},
    HelpTopic{help::kPseudoCitations, mw::Createpseudocitation1},
    HelpTopic{1506, mw::Hidefilereference1},
    HelpTopic{1507, mw::SuppressRTFformat1},
    HelpTopic{1508, mw::EnableLaTexprocessing1},
    HelpTopic{1600, mw::Tools1},
    HelpTopic{help::kComparePage, tw::Comparefiles1},
    HelpTopic{help::kDocumentPage, tw::Completeadocument1},
    HelpTopic{help::kListPage, tw::Createreferencelists1},
    HelpTopic{help::kExportPage, tw::Exportreferences1},
    HelpTopic{help::kImportCommand, tw::Importreferences1},
    HelpTopic{help::kSortPage, tw::Sortfiles1},
    HelpTopic{1609, mw::Sortdisplayorder1},
    HelpTopic{help::kCompareResult, tw::CompareResultTopic},
    HelpTopic{1700, mw::Window1},
    HelpTopic{1701, mw::WindowCascadeItem},
    HelpTopic{1702, mw::WindowTileItem},
    HelpTopic{1703, mw::WindowMinimizeItem},
    HelpTopic{1704, mw::Browse1},
    HelpTopic{1800, mw::Help1},
    HelpTopic{1801, mw::Contents1},
    HelpTopic{help::kAbout, mw::HelpAboutItem},
    HelpTopic{help::kImportPage, tw::ImportTitle},
    HelpTopic{help::kImportResult, tw::ImportResultTopic},
    HelpTopic{help::kCommonLabel, tw::CommonLabelTopic},
    HelpTopic{help::kSourceTypes, tw::SourceTypesTopic},
    HelpTopic{help::kReferenceBeyondEnd, ht::ReferenceBeyondEnd},
    HelpTopic{help::kNoSuchFile, ht::NoSuchFile},
    HelpTopic{help::kEmptyFile, ht::EmptyFile},
    HelpTopic{help::kReadOnlyFile, ht::ReadOnlyFile},
    HelpTopic{help::kDestinationInUse, tw::DestinationInUseTopic},
    HelpTopic{help::kThreadsBusy, ht::ThreadsBusy},
    HelpTopic{help::kImportFailed, tw::ImportFailedTopic},
    HelpTopic{help::kCompareOutput, tw::CompareOutputTopic},
    HelpTopic{help::kTooManyTagged, ht::TooManyTagged},
    HelpTopic{help::kAbortOperation, ht::AbortOperation},
    HelpTopic{help::kCompressFile, ht::CompressFile},
    HelpTopic{help::kFileNotRead, ht::FileNotRead},
    HelpTopic{help::kReplaceTags, ht::ReplaceTags},
    HelpTopic{help::kOpenLink, ht::OpenLink},
    HelpTopic{help::kAppendReferences, ht::AppendReferences},
    HelpTopic{help::kInstanceUnanswered, ht::InstanceUnanswered},
    HelpTopic{help::kFormatFile, ht::FormatFile},
};

} // namespace

// The span views a table with static storage, so it stays valid for the whole run and needs no
// copy.
std::span<const HelpTopic> HelpTopics() {
    return kTopics;
}

std::optional<MsgId> HelpTopicTitle(int context) {
    // A linear search: it does not rely on the table's order, and it returns the first entry with
    // the number.
    const auto* found = std::find_if(kTopics.begin(), kTopics.end(), [context](const HelpTopic& t) {
        return t.context == context;
    });
    // A number with no entry, help::kSourceTypeBase among them, gives nullopt, and the caller
    // decides what to show.
    if (found == kTopics.end()) {
        return std::nullopt;
    }
    return found->title;
}

} // namespace cvx
