// The two catalogues of texts shown on the message lines and the status
// lines. Entries are numbered from 1; each has two lines of at most 38
// characters.
#include "ui/catalogue.h"

namespace ui {
namespace {

// An entry's number is nothing but its position: the trailing comments are for the reader and the
// compiler does not check them. Inserting or deleting an entry in the middle shifts every later
// one, so a caller passing a fixed number would show the wrong text; a new text belongs at the
// end. An empty second string marks a one-line message. The length limit is met exactly by some
// lines, "Enter Serial Number To Be Added To DBF" being 38 characters, so check the count before
// rewording. In the phone number hint the backslashes before the quotes do not count towards it.
constexpr CatalogueEntry kMessages[] = {
    {"Select Function Key F1 - F10.", ""},                                              // 1
    {"Press F10 To Return To Previous Menu.", ""},                                      // 2
    {"Press F2 To Continue.", ""},                                                      // 3
    {"Press F10 To Abort.", ""},                                                        // 4
    {"Use UP / DOWN Arrows To Enable.", ""},                                            // 5
    {"Use UP / DOWN Arrows To Adjust Value.", ""},                                      // 6
    {"Use UP / DOWN Arrows To Select Type.", ""},                                       // 7
    {"Use UP / DOWN Arrows To Select.", ""},                                            // 8
    {"Refer To Service Manual For Complete", " Alignment Procedure."},                  // 9
    {"Please Wait.", ""},                                                               // 10
    {"Enter Value.", ""},                                                               // 11
    {"Enter Frequency In Hz.", ""},                                                     // 12
    {"Enter Path Name.", ""},                                                           // 13
    {"View Only. Field May NOT Be Changed.", ""},                                       // 14
    {"Enter Radio Model Number.", " Press F1 (HELP) For Model # List."},                // 15
    {"Enter Radio Serial Number Directly.", ""},                                        // 16
    {"Press Enter To Move To Next Field.", ""},                                         // 17
    {"Press F8 AGAIN To Program Radio.", ""},                                           // 18
    {"Press F10 To Return To Menu.", ""},                                               // 19
    {"Enter Frequency In MHz.  Ex:  48.2000", ""},                                      // 20
    {"Enter Frequency In MHz.  Ex:  159.4200", ""},                                     // 21
    {"Enter Frequency In MHz.  Ex:  451.6500", ""},                                     // 22
    {"Enter Frequency In MHz.  Ex:  860.9625", ""},                                     // 23
    {"Enter Frequency In MHz.  Ex:  896.0125", ""},                                     // 24
    {"Enter CQ Frequency In Hz.   Ex:  192.8", " or Enter CQ Code Directly  Ex:  7A"},  // 25
    {"Enter DCQ Code.  Ex:  031", ""},                                                  // 26
    {"Enter NAME (1-8 Characters).", " Ex: DISPATCH"},                                  // 27
    {"Enter NAME (1-11 Characters).", " Ex: DISPATCH 01"},                              // 28
    {"Press F2 To Retry Or", " Press F10 To Abort."},                                   // 29
    {"Enter HOME Mode.", ""},                                                           // 30
    {"Enter MODE #.", ""},                                                              // 31
    {"Enter CHANNEL #.", ""},                                                           // 32
    {"Use PgUp / PgDn To View Help.", " Press F10 To Return To Menu."},                 // 33
    {"Function Not Available While Keyed.", ""},                                        // 34
    {"Enter Trunking FLEET ID.  Ex:  12A", ""},                                         // 35
    {"Enter Trunking SYSTEM ID.  Ex:  153B", ""},                                       // 36
    {"Enter Trunking INDIVIDUAL ID.", " Ex:  30B"},                                     // 37
    {"Enter Trunking INDIVIDUAL ID.", " Ex:  130B"},                                    // 38
    {"Enter SIZECODE: A-K, M, O, or Q.", ""},                                           // 39
    {"Enter DECIMAL ID.  Ex:  040400", ""},                                             // 40
    {"Enter Frequency In Hz.  Ex:  105.88", ""},                                        // 41
    {"Enter Trunking SUBFLEET.  Ex: 01F", ""},                                          // 42
    {"Enter Trunking TALKGROUP.  Ex: 01F", ""},                                         // 43
    {"Enter Trunking USER GROUP.  Ex: 005", ""},                                        // 44
    {"MODE Names Are Disabled.", " Refer To Radio-Wide Configuration."},                // 45
    {"Master TOT Is Disabled.", " Refer To Radio-Wide Configuration."},                 // 46
    {"KVX Signalling Is Disabled.", " Refer To Conventional Configuration."},           // 47
    {"PHONE Is Disabled.", " Refer To Conventional Configuration."},                    // 48
    {"PHONE Is Disabled.", " Refer To Personality Configuration."},                     // 49
    {"Enter KVX UNIT ID.  Ex:  1478", ""},                                              // 50
    {"Enter KVX GROUP ID.  Ex:  43", ""},                                               // 51
    {"Enter KVX FLEET ID.  Ex:  3", ""},                                                // 52
    {"Use PgUp / PgDn To View More.", ""},                                              // 53
    {"Operation Successful", ""},                                                       // 54
    {"Enter Phone Number (16 Digit Max).", " Use \"P\" For Pause.  Ex:  9P5551234"},    // 55
    {"Press F8 To Program TARGET Radio", " or F10 To Return To GET/SAVE Menu."},        // 56
    {"Enter OPTIONAL Customer Name or ID;", " Press F8 To Save File."},                 // 57
    {"Enter OPTIONAL Customer Name or ID.", ""},                                        // 58
    {"Enter Serial Number To Be Added To DBF", ""},                                     // 59
    {"Not Applicable For CSQ Mode.", ""},                                               // 60
    {"Master Override Is Disabled.", " Refer To Radio-Wide Configuration."},            // 61
    {"Loading Overlay. Please Wait.", ""},                                              // 62
    {" Enter DTMF Unit ID (1 to 6 Digits)", " Use \"P\" For Pause.  Ex:  9P1234"},      // 63
    {" Enter Value or ", " Use Up / Down Arrows to Select."},                           // 64
    {" Use Up / Down Arrows To Select,", "  Or Use PgUp / PgDn To View More."},         // 65
};

// Numbered separately from the messages, so the same number means different things in the two
// tables: message 20 is a frequency hint, status 20 is "Not A Valid Entry." Entries such as
// "Status 38" hold their place in the numbering. Dropping that one would move "Printing. Please
// Wait." from 40 to 39 and shift everything after it. The number inside such a text is plain
// characters and does not follow the entry if it moves. Give one of these slots a real text by
// replacing its strings where they stand, within the same 38 characters; "Blank RECEIVE
// Frequencies Not Allowed." already uses them all.
constexpr CatalogueEntry kStatuses[] = {
    {"Accessing Serial Bus.", ""},                                                // 1
    {"Please Wait.", ""},                                                         // 2
    {"Initializing Memory.  Please Wait.", ""},                                   // 3
    {"Decoding Codeplug Data. Please Wait.", ""},                                 // 4
    {"Use UP / DOWN Arrows To Change Value.", ""},                                // 5
    {"Use Function Keys For Selection.", ""},                                     // 6
    {"Key Not Defined.  See Menu Below.", ""},                                    // 7
    {"Replacement Procedures Must Be", " Performed In Sequence."},                // 8
    {"Help File Not Found.", ""},                                                 // 9
    {"Transmitter Must Be Keyed Before", " Adjusting Value."},                    // 10
    {"Transmitter Must Be De-Keyed Before", " Programming New Value."},           // 11
    {"Adjustment At MINIMUM Value.", ""},                                         // 12
    {"Adjustment At MAXIMUM Value.", ""},                                         // 13
    {"Blank RECEIVE Frequencies Not Allowed.", ""},                               // 14
    {"Value Outside Range For This Model.", " Please Refer To Service Manual."},  // 15
    {"Value Out Of Range.", ""},                                                  // 16
    {"Value Out Of Range.  Set To MAX.", ""},                                     // 17
    {"Value Out Of Range.  Set To MIN.", ""},                                     // 18
    {"Not Available For This Model;", " Please Refer To Catalog Sheet."},         // 19
    {"Not A Valid Entry.", ""},                                                   // 20
    {"Not A Valid Code.", ""},                                                    // 21
    {"Conventional-Only Model.", ""},                                             // 22
    {"Trunking-Only Model.", ""},                                                 // 23
    {"No HELP Available.", ""},                                                   // 24
    {"Reading Codeplug From Archive Disk.", ""},                                  // 25
    {"Saving Data To Archive Disk.", ""},                                         // 26
    {"Path Does Not Exist.", ""},                                                 // 27
    {"Archive File Not Found.", ""},                                              // 28
    {"S/N Not In Archive.", ""},                                                  // 29
    {"S/N Already In Archive.", ""},                                              // 30
    {"Archive Updated OK.", ""},                                                  // 31
    {"Archive NOT Updated.", ""},                                                 // 32
    {"Radio Communications OK.", ""},                                             // 33
    {"Radio Communications Failed.", ""},                                         // 34
    {"No Trunking SYSTEM Has Been Defined.", ""},                                 // 35
    {"No Trunking PERSONALITY Has Been", " Defined."},                            // 36
    {"UHF Control Channels Found Under", " F6 - Edit Frequencies"},               // 37
    {"Status 38", ""},                                                            // 38
    {"Status 39", ""},                                                            // 39
    {"Printing. Please Wait.", ""},                                               // 40
    {"Print Complete.", ""},                                                      // 41
    {"Printer Out of Paper. Print Aborted.", ""},                                 // 42
    {"Printer Not Ready.", ""},                                                   // 43
    {"Print Aborted.", ""},                                                       // 44
    {"Serial Bus Failure: Bus Timeout.", ""},                                     // 45
    {"Serial Bus Failure: Busy Line Locked.", ""},                                // 46
    {"Serial Bus Failure: Power Fault.", ""},                                     // 47
    {"Serial Bus Failure: Protocol Error.", ""},                                  // 48
    {"Serial Bus Failure.", ""},                                                  // 49
    {"SCAN LIST Full. Must Delete Other", " Entry First."},                       // 50
    {"SCAN Not Enabled.", ""},                                                    // 51
    {"SCAN Configured For Operator Select.", " Mode Slave List Not Allowed."},    // 52
    {"Status 53", ""},                                                            // 53
    {"Operation Successful", ""},                                                 // 54
    {"PHONE Is Disabled.", ""},                                                   // 55
    {"Status/Message options are disabled", ""},                                  // 56
    {"CIPHRALON Is Disabled.", ""},                                               // 57
    {"Status 58", ""},                                                            // 58
    {"Status 59", ""},                                                            // 59
    {"Value Outside NORMAL Operating Range", " For This Model."},                 // 60
    {"Not A Valid Mode.", ""},                                                    // 61
    {"Loading Overlay. Please Wait.", ""},                                        // 62
    {"KVX Call Not Available for This Model", ""},                                // 63
    {"KVX Call Not Enabled", ""},                                                 // 64
    {"KVX Call List Not Enabled.", ""},                                           // 65
    {"Status 66", ""},                                                            // 66
    {"Status 67", ""},                                                            // 67
    {"Status 68", ""},                                                            // 68
    {"This Feature Is Disabled In This", " BETA Version."},                       // 69
    {"This Feature Is Disabled In This", " Special Version."},                    // 70
};

// Shared by both tables. The array is taken by reference so that the compiler deduces N from it,
// 65 for the messages and 70 for the statuses; passed as a plain pointer, the table would lose its
// length and the bounds would have to be given by hand. Adding an entry at the end therefore
// widens the accepted range with no other change here. The entry is returned by value, so a caller
// that assigns to its copy does not alter the table.
template <size_t N>
CatalogueEntry lookup(const CatalogueEntry (&table)[N], int n) {
    // A number outside 1 to N gives an entry with two empty lines instead of reading beyond the
    // array. Without the lower test, 0 would become index -1 in the return below; without the
    // upper one, message 66 would read index 65, one past the last. The accepted ends are 1, which
    // is index 0, and N, which is index N - 1. N is cast because n is signed and may be negative,
    // and the comparison should stay between ints. No entry in either table has an empty first
    // line, so an empty one here means the number was out of range.
    if (n < 1 || n > static_cast<int>(N)) return CatalogueEntry{"", ""};
    return table[n - 1];
}

}  // namespace

// Accepts any int; numbers from 1 to 65 give a text and the rest give the blank entry. For
// example, 25 reads index 24 and returns both lines of the CQ hint, while 26 reads index 25 and
// returns the DCQ hint with an empty second line. The argument is a bare int, so the compiler
// cannot tell a status number passed here by mistake: 54 would even look right, as both tables
// hold "Operation Successful" there.
CatalogueEntry message_entry(int n) { return lookup(kMessages, n); }
// The valid range reaches 70 here, five further than for messages, so 66 to 70 give a text from
// this function and a blank entry from message_entry. Status 70 reads index 69, the "Special
// Version" notice with its two lines, and 71 is blank. A number with no real text yet, such as 53,
// is still within range and returns its literal "Status 53", not a blank.
CatalogueEntry status_entry(int n) { return lookup(kStatuses, n); }
// Counted from the array itself, so it follows the table when entries are added. As numbering
// starts at 1, the count is also the highest valid number: a loop over the messages runs from 1 up
// to and including it. Running from 0 to one less would begin with a blank entry and miss number
// 65.
int message_count() { return static_cast<int>(std::size(kMessages)); }
// Kept apart from message_count because the tables differ in length, 70 against 65. Using the
// message count as the limit for statuses would leave out the last five, among them the two "This
// Feature Is Disabled" notices at 69 and 70.
int status_count() { return static_cast<int>(std::size(kStatuses)); }

}  // namespace ui
