// Every help topic the program opens, by name, and the table of them all.
// The help file the build ships (data/help/korvalis-help.txt) holds a text
// for each topic of the table and for no other: the help test checks both
// ways, so a screen whose topic is here without a text fails it.
//
// A new screen names its topic here (a screen with a topic per field names
// the first and the count), adds it to kHelpTopics, and writes its text.
#pragma once
#include <array>

namespace ui {

// The main menu and the help viewer's own topics.
inline constexpr int kMainMenuHelpTopic = 1000;
inline constexpr int kKeyboardHelpTopic = 1300;
// For this topic the help viewer's F5 prints the screen instead of the text.
inline constexpr int kScreenPrintTopic = 1901;
inline constexpr int kStatusHelpTopic = 9200;

// ALIGN REMOTE: field 1 (RX level) and 2 (TX level), and the DIGITAL board.
inline constexpr int kAlignRemoteFirstHelpTopic = 2001;
inline constexpr int kAlignRemoteFields = 2;
inline constexpr int kAlignRemoteDigitalHelpTopic = 2003;
inline constexpr int kAlignmentHelpTopic = 2900;

inline constexpr int kGetSaveHelpTopic = 3000;
inline constexpr int kGetFileHelpTopic = 3300;
inline constexpr int kSaveFileHelpTopic = 3700;

inline constexpr int kChangeViewHelpTopic = 4000;
inline constexpr int kTimeoutHelpTopic = 4200;
// The mode editor: one topic per field, the first for the name.
inline constexpr int kModeFirstHelpTopic = 4520;
inline constexpr int kModeFields = 6;
inline constexpr int kRemoteHelpTopic = 4700;
// The durations: one topic per parameter, 4720 + its number.
inline constexpr int kDurationsFirstHelpTopic = 4721;
inline constexpr int kDurations = 8;
inline constexpr int kToneFunctionsHelpTopic = 4740;
inline constexpr int kDcFunctionsHelpTopic = 4741;
inline constexpr int kDcDelayHelpTopic = 4742;

inline constexpr int kFileMaintenanceHelpTopic = 6000;
inline constexpr int kCreatePathHelpTopic = 6400;
inline constexpr int kDeleteArchiveHelpTopic = 6600;
inline constexpr int kRestoreArchiveHelpTopic = 6700;
inline constexpr int kUpdateBackupHelpTopic = 6800;

inline constexpr int kSetupHelpTopic = 9000;
inline constexpr int kPcConfigPathHelpTopic = 9301;
inline constexpr int kPcConfigPortHelpTopic = 9304;
// The colour screen: one topic per field, 9700 + the field's number.
inline constexpr int kColoursFirstHelpTopic = 9701;
inline constexpr int kColourFields = 7;

// A topic, or the run of topics of a screen with one per field.
struct HelpTopicRun {
    int first;
    int count = 1;
};

inline constexpr std::array kHelpTopics = {
    HelpTopicRun{kMainMenuHelpTopic},
    HelpTopicRun{kKeyboardHelpTopic},
    HelpTopicRun{kScreenPrintTopic},
    HelpTopicRun{kStatusHelpTopic},
    HelpTopicRun{kAlignRemoteFirstHelpTopic, kAlignRemoteFields},
    HelpTopicRun{kAlignRemoteDigitalHelpTopic},
    HelpTopicRun{kAlignmentHelpTopic},
    HelpTopicRun{kGetSaveHelpTopic},
    HelpTopicRun{kGetFileHelpTopic},
    HelpTopicRun{kSaveFileHelpTopic},
    HelpTopicRun{kChangeViewHelpTopic},
    HelpTopicRun{kTimeoutHelpTopic},
    HelpTopicRun{kModeFirstHelpTopic, kModeFields},
    HelpTopicRun{kRemoteHelpTopic},
    HelpTopicRun{kDurationsFirstHelpTopic, kDurations},
    HelpTopicRun{kToneFunctionsHelpTopic},
    HelpTopicRun{kDcFunctionsHelpTopic},
    HelpTopicRun{kDcDelayHelpTopic},
    HelpTopicRun{kFileMaintenanceHelpTopic},
    HelpTopicRun{kCreatePathHelpTopic},
    HelpTopicRun{kDeleteArchiveHelpTopic},
    HelpTopicRun{kRestoreArchiveHelpTopic},
    HelpTopicRun{kUpdateBackupHelpTopic},
    HelpTopicRun{kSetupHelpTopic},
    HelpTopicRun{kPcConfigPathHelpTopic},
    HelpTopicRun{kPcConfigPortHelpTopic},
    HelpTopicRun{kColoursFirstHelpTopic, kColourFields},
};

}  // namespace ui
