// The message and status catalogues: numbered two-line texts.
#pragma once
#include <iterator>
#include <string_view>

namespace ui {

// Message catalogue entries by name (the number is the entry's number).
namespace msg {
// An unnamed enum with int beneath it converts to int by itself, so a constant can be passed
// straight to message_entry. The namespace is needed because msg and st both define kPleaseWait,
// kOperationSuccessful and kLoadingOverlay.
enum : int {
    kSelectFunctionKey = 1,
    kF10ReturnPrevious = 2,
    kF2Continue = 3,
    kF10Abort = 4,
    kArrowsEnable = 5,
    kArrowsAdjust = 6,
    kArrowsSelectType = 7,
    kArrowsSelect = 8,
    kReferServiceManual = 9,
    kPleaseWait = 10,
    kEnterValue = 11,
    kEnterFrequencyHz = 12,
    kEnterPathName = 13,
    kViewOnly = 14,
    kEnterModelNumber = 15,
    kEnterSerialNumber = 16,
    kEnterNextField = 17,
    kF8AgainToProgram = 18,
    kF10ReturnMenu = 19,
    kEnterMhzLow = 20,
    kEnterMhzVhf = 21,
    kEnterMhzUhf = 22,
    kEnterMhz800 = 23,
    kEnterMhz900 = 24,
    kEnterCqFrequency = 25,
    kEnterDcqCode = 26,
    kEnterName8 = 27,
    kEnterName11 = 28,
    kF2RetryF10Abort = 29,
    kEnterHomeMode = 30,
    kEnterModeNumber = 31,
    kEnterChannelNumber = 32,
    kHelpPageKeys = 33,
    kNotWhileKeyed = 34,
    kEnterFleetId = 35,
    kEnterSystemId = 36,
    // This text and the next share their first line; only the example differs, 30B here and 130B
    // there, for three and four characters.
    kEnterIndividualId3 = 37,
    kEnterIndividualId4 = 38,
    kEnterSizecode = 39,
    kEnterDecimalId = 40,
    kEnterFrequencyHzExample = 41,
    kEnterSubfleet = 42,
    kEnterTalkgroup = 43,
    kEnterUserGroup = 44,
    kModeNamesDisabled = 45,
    kMasterTotDisabled = 46,
    kKvxSignallingDisabled = 47,
    // Has the same first line as entry 49. The second line differs, sending the user to the
    // Conventional or the Personality configuration, so the two cannot be swapped.
    kPhoneDisabledConventional = 48,
    kPhoneDisabledPersonality = 49,
    kEnterKvxUnitId = 50,
    kEnterKvxGroupId = 51,
    kEnterKvxFleetId = 52,
    kPgUpPgDnMore = 53,
    kOperationSuccessful = 54,
    kEnterPhoneNumber = 55,
    kF8ProgramTarget = 56,
    kEnterCustomerF8Save = 57,
    kEnterCustomer = 58,
    kEnterSerialForDbf = 59,
    kNotForCsqMode = 60,
    kMasterOverrideDisabled = 61,
    kLoadingOverlay = 62,
    kEnterDtmfUnitId = 63,
    kEnterValueOrArrows = 64,
    kArrowsOrPgUpPgDn = 65,
};
}  // namespace msg

// Status catalogue entries by name. Entries 38, 39, 53, 58, 59 and 66-68
// hold only their number and are used nowhere.
namespace st {
// Values are written out because the numbering has gaps. Each must match the entry's position in
// kStatuses.
enum : int {
    kAccessingSerialBus = 1,
    kPleaseWait = 2,
    kInitializingMemory = 3,
    kDecodingCodeplug = 4,
    kArrowsChangeValue = 5,
    kUseFunctionKeys = 6,
    kKeyNotDefined = 7,
    kReplaceInSequence = 8,
    kHelpFileNotFound = 9,
    kKeyBeforeAdjusting = 10,
    kDeKeyBeforeProgramming = 11,
    kAtMinimum = 12,
    kAtMaximum = 13,
    kBlankReceiveNotAllowed = 14,
    kOutsideModelRange = 15,
    kOutOfRange = 16,
    kOutOfRangeSetMax = 17,
    kOutOfRangeSetMin = 18,
    kNotForThisModel = 19,
    kNotValidEntry = 20,
    kNotValidCode = 21,
    kConventionalOnly = 22,
    kTrunkingOnly = 23,
    kNoHelp = 24,
    kReadingFromArchive = 25,
    kSavingToArchive = 26,
    kPathDoesNotExist = 27,
    kArchiveFileNotFound = 28,
    kSerialNotInArchive = 29,
    kSerialAlreadyInArchive = 30,
    kArchiveUpdated = 31,
    kArchiveNotUpdated = 32,
    kRadioCommsOk = 33,
    kRadioCommsFailed = 34,
    kNoTrunkingSystem = 35,
    kNoTrunkingPersonality = 36,
    kUhfControlChannels = 37,
    // Follows 37 directly; without the explicit value it would become 38 and show a placeholder.
    kPrinting = 40,
    kPrintComplete = 41,
    kPrinterOutOfPaper = 42,
    kPrinterNotReady = 43,
    kPrintAborted = 44,
    kBusTimeout = 45,
    kBusBusyLocked = 46,
    kBusPowerFault = 47,
    kBusProtocolError = 48,
    kBusFailure = 49,
    kScanListFull = 50,
    kScanNotEnabled = 51,
    kScanOperatorSelect = 52,
    kOperationSuccessful = 54,
    kPhoneDisabled = 55,
    kStatusMessageDisabled = 56,
    kCiphralonDisabled = 57,
    kOutsideNormalRange = 60,
    kNotValidMode = 61,
    kLoadingOverlay = 62,
    kKvxCallNotAvailable = 63,
    kKvxCallNotEnabled = 64,
    kKvxCallListNotEnabled = 65,
    kDisabledBeta = 69,
    kDisabledSpecial = 70,
};
}  // namespace st

// Holds views only and owns no text. A one-line entry has an empty line2. No catalogue entry has
// an empty line1, so an empty line1 in a result means that the number was out of range.
struct CatalogueEntry {
    std::string_view line1;
    std::string_view line2;
};

// Entry n (1-based); a number outside the catalogue gives two empty lines.
CatalogueEntry message_entry(int n);
CatalogueEntry status_entry(int n);
// The highest valid message number, not one past it: numbers run from 1 to this value inclusive.
int message_count();
// Differs from message_count, so a loop over statuses needs this limit; the unnamed entries are
// included.
int status_count();

}  // namespace ui
