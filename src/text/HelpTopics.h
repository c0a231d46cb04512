#pragma once
// The topics of the manual: every help context the program hands to a message, a dialog or a
// command, with the topic's title. The manual addresses its sections by these numbers ("h1102");
// F1 and the Help buttons open the section of their context, and until the manual has one the
// help viewer shows the topic's title.

#include "text/Catalogue.h"

#include <optional>
#include <span>

namespace cvx {

struct HelpTopic {
    int context;
    MsgId title;
};

// Every topic, in the order of their numbers.
std::span<const HelpTopic> HelpTopics();
// The title of a topic; nullopt for a number that is no topic.
std::optional<MsgId> HelpTopicTitle(int context);

// The contexts that code names (the commands' own stand in the command table).
namespace help {
inline constexpr int kContents = 0;
inline constexpr int kMainWindow = 1010;
inline constexpr int kReferenceWindow = 1020;
inline constexpr int kRecentFile = 1113;
inline constexpr int kIndexFile = 1131;
inline constexpr int kFileProperties = 1132;
inline constexpr int kPickFile = 1133;
inline constexpr int kDeleteCurrent = 1205;
inline constexpr int kDeleteTagged = 1206;
inline constexpr int kCheckStructure = 1209;
inline constexpr int kJump = 1305;
inline constexpr int kFindReference = 1401;
inline constexpr int kTagReferences = 1403;
inline constexpr int kTagByNumbers = 1404;
inline constexpr int kLocateReferences = 1410;
inline constexpr int kLongFormat = 1503;
inline constexpr int kShortFormat = 1504;
inline constexpr int kPseudoCitations = 1505;
inline constexpr int kAbout = 1802;
inline constexpr int kReferenceBeyondEnd = 3102;
inline constexpr int kNoSuchFile = 3103;
inline constexpr int kEmptyFile = 3104;
inline constexpr int kReadOnlyFile = 3105;
inline constexpr int kThreadsBusy = 3107;
inline constexpr int kTooManyTagged = 3112;
inline constexpr int kAbortOperation = 3301;
inline constexpr int kCompressFile = 3302;
// The tools window and its pages.
inline constexpr int kToolsWindow = 1600;
inline constexpr int kComparePage = 1601;
inline constexpr int kDocumentPage = 1602;
inline constexpr int kListPage = 1603;
inline constexpr int kExportPage = 1604;
inline constexpr int kImportCommand = 1605;
inline constexpr int kSortPage = 1607;
inline constexpr int kCompareResult = 1622;
inline constexpr int kImportPage = 2001;
inline constexpr int kImportResult = 2002;
inline constexpr int kCommonLabel = 2003;
inline constexpr int kSourceTypes = 2050;
inline constexpr int kSourceTypeBase = 2100; // + the source type
inline constexpr int kDestinationInUse = 3106;
inline constexpr int kImportFailed = 3110;
inline constexpr int kCompareOutput = 3111;
// Contexts of this implementation's own messages.
inline constexpr int kFileNotRead = 3401;
inline constexpr int kReplaceTags = 3402;
inline constexpr int kOpenLink = 3403;
inline constexpr int kAppendReferences = 3404;
inline constexpr int kInstanceUnanswered = 3405;
inline constexpr int kFormatFile = 3406;
} // namespace help

} // namespace cvx
