/*
 * Prints the codeplug held in the shared radio record, provided it came from the radio or an
 * archive. The record is first turned into texts, then the header, station data, mode table and
 * remote parameters go out in page order through the printer primitives. A long mode table is
 * loaded one page at a time into the same record, so printing changes what is in memory. Nothing
 * here stops on a printer error: once print_status is set, the remaining calls run through without
 * output.
 */
#include "print/codeplug_report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "archive/archive_file.h"
#include "editor/radio_config.h"
#include "editor/remote_labels.h"
#include "editor/tones.h"
#include "print/printer.h"
#include "ui/frame.h"
#include "ui/popwarn.h"

namespace print {

using editor::RadioConfig;

namespace {

// The frequency of each function tone, 1 to 16.
constexpr std::array<std::string_view, editor::kFunctionTones + 1> kToneFrequencies{
    "",     "2050", "1950", "1850", "1750", "1650", "1550", "1450", "1350",
    "1250", "1150", "1050", " 950", " 850", " 750", " 650", " 550"};
// Function 16 is not printed.
constexpr int kPrintedTones = 15;

// The line current of each DC function, 1 to 6.
constexpr std::array<std::string_view, editor::kLineCurrents + 1> kLineCurrents{
    "", "+12.5 mA: ", "+ 5.5 mA: ", "+ 2.5 mA: ", "- 2.5 mA: ", "- 5.5 mA: ", "-12.5 mA: "};

// Columns count from 0 at the start of the text, before the margin. Text that already reaches the
// column is left whole, so what follows it moves to the right.
void pad_to(std::string& line, size_t column) {
    if (line.size() < column) line.append(column - line.size(), ' ');
}

// A text and n line ends.
void line(std::string_view text, int line_ends = 1) {
    print_text(text);
    print_newlines(line_ends);
}

// The modes of the page in memory that begins after mode `first`.
void print_mode_lines(int first) {
    const RadioConfig& record = editor::radio_config;
    const int n = archive::block_mode_count(record.mode_count, first);
    const archive::ModeTexts texts = archive::encode_mode_text(record, n);
    // Slots always run from 1 within the page in memory; only the printed number is shifted by
    // first, so slot 1 of the second page prints as mode 56.
    for (int slot = 1; slot <= n; ++slot) line(mode_line(record, texts, slot, first));
}

void print_modes() {
    RadioConfig& record = editor::radio_config;
    // This writes to the shared record and is not undone after the report; a count of 1 then sends
    // a repeater down the single-page path.
    if (record.repeater == 1) record.mode_count = 1;
    const int count = record.mode_count;
    if (count > editor::kMaxModes) {
        line(too_many_modes_line(count));
        return;
    }
    if (count <= editor::kModeSlots) {
        print_mode_lines(0);
        return;
    }
    // A page that cannot be loaded would print the page in memory under the
    // other page's numbers: it is named instead.
    for (int page = 1; page <= 2; ++page) {
        // With 55 slots to a page, page 1 starts after mode 0 and page 2 after mode 55. Loading
        // replaces the modes in memory, so each page must be printed before the next is loaded.
        const int first = editor::kModeSlots * (page - 1);
        if (archive::load_mode_page(page))
            print_mode_lines(first);
        else
            line(unreadable_page_line(first, count));
    }
}

void print_remote(const RadioConfig& record, const archive::ArchiveText& text) {
    line("   REMOTE PARAMETERS");
    line("   =================");
    switch (record.remote_type) {
    case editor::REMOTE_TONE:
        line("   TONE PARAMETERS");
        line("   ===============");
        line("   TONE FUNCTIONS:");
        for (int k = 1; k <= kPrintedTones; ++k) line(std::string(kToneFrequencies[k]) + ":  " + text.tone_function[k]);
        line("   DURATION FUNCTIONS:");
        for (int k = 1; k <= editor::kToneDurations; ++k) line(record.tone_durations[k].archive_key + text.duration[k]);
        break;
    case editor::REMOTE_DC:
        line("   DC PARAMETERS");
        line("   =============");
        line("   DC FUNCTIONS:");
        for (int k = 1; k <= editor::kLineCurrents; ++k) line(std::string(kLineCurrents[k]) + text.dc_function[k]);
        break;
    case editor::REMOTE_DIGITAL:
        line("   DIGITAL PARAMETERS");
        line("   ==================");
        break;
    default: break;
    }
    if (record.remote_type == editor::REMOTE_DC) {
        line("   DC DURATION:");
        line("DC DELAY   : " + text.dc_delay);
    }
    // Tested apart from the switch, so a remote type that the switch does not know still gets its
    // levels printed.
    if (record.remote_type != editor::REMOTE_DIGITAL) {
        line("   ALIGN REMOTE:");
        line("RxLevel    : " + text.rx_level);
        line("TxLevel    : " + text.tx_level, 2);
    }
    line(record.rx_audio_path == "0" ? "RECEIVER AUDIO PATH = FLAT AUDIO" : "RECEIVER AUDIO PATH = FILTERED AUDIO");
}

}  // namespace

std::string squelch_text(std::string_view code, int type) {
    switch (type) {
    case editor::kSquelchCarrier: return "Carrier      ";
    case editor::kSquelchTcq: {
        std::string text = "TCQ " + std::string(code) + " ";
        // The tone table is in tenths, so a code of 67.0 is looked up as 670. The comparison
        // allows a small difference because the decoded value times ten need not be exact; when no
        // tone matches, only the letters are left out.
        const double tenths = archive::decode_real(code) * 10.0;
        for (int k = 1; k <= editor::kToneCount; ++k) {
            if (std::fabs(editor::tone_table[k] - tenths) < 1e-6) {
                text += editor::tone_codes[k];
                break;
            }
        }
        return text + " ";
    }
    case editor::kSquelchDcq: return "DCQ     " + std::string(code);
    case editor::kSquelchInvDcq: return "INV.DCQ " + std::string(code);
    default: return "?????????????";
    }
}

std::string receiver_model_text(const RadioConfig& record) {
    if (record.repeater != 1) return "NOT ACCEPT.";
    // The comparison includes the two trailing blanks of the stored model, and the replacements
    // carry none. A model not listed here is returned as it stands.
    if (record.radio_model == "Q35XKR7PB5AT  ") return "Q05XKR7PB5AT";
    if (record.radio_model == "Q04XKR7PB5_T  ") return "Q44XKR7PB5_T";
    return record.radio_model;
}

std::string mode_line(const RadioConfig& record, const archive::ModeTexts& texts, int slot, int first) {
    const archive::ModeText& t = texts[static_cast<size_t>(slot)];
    std::string text = archive::right_justified(first + slot, 4) + "   ";
    if (t.conventional()) {
        text += t.name + "    " + t.rx_frequency;
        pad_to(text, 29);
        text += t.tx_frequency;
        pad_to(text, 45);
        text += squelch_text(t.rx_code, record.receiver.squelch_type[slot]);
        pad_to(text, 64);
        text += squelch_text(t.tx_code, record.transmitter.squelch_type[slot]);
        return text;
    }
    // Trunked modes have no frequencies or squelch to show, so the kind fills both frequency
    // columns. Any type other than T1 that is not conventional prints as II.
    const std::string kind = t.type == "T1" ? "I" : "II";
    text += record.mode_name[slot] + "    Trunked " + kind;
    pad_to(text, 29);
    return text + "Trunked " + kind;
}

std::string too_many_modes_line(int mode_count) {
    return "   " + std::to_string(mode_count) + " MODES: MORE THAN 110, NO MODE LINES PRINTED";
}

std::string unreadable_page_line(int first, int mode_count) {
    // The last page may be partly filled: with first 55 and 60 modes the line names 56 to 60, not
    // 56 to 110.
    const int last = std::min(first + editor::kModeSlots, mode_count);
    return "   MODES " + std::to_string(first + 1) + " TO " + std::to_string(last) +
           ": PAGE FILE NOT READ, NOT PRINTED";
}

void print_codeplug(int row) {
    // Without a READ or a GET the record holds only its defaults.
    if (!editor::codeplug_from_radio && !editor::codeplug_from_archive) {
        ui::popwarn("A CodePlug Must Be READ", "Via GET/SAVE Function", "Before PRINT", "", ui::BoxKind::Continue, row);
        return;
    }
    if (printer_ready()) {
        const RadioConfig& record = editor::radio_config;
        // Encoded before print_modes, which may change the mode count and load another page into
        // the record; record itself is a reference and shows those changes.
        const archive::ArchiveText text = archive::encode_archive_text(record);
        if (print_status == 0) {
            print_header(ui::screen_title, "COMMON PRINT UTILITY");
            // No line end is sent here because print_rule begins with one.
            print_text("KORVALIS FIELD PROGRAMMER");
            print_rule();
            print_text(text.station_kind + text.remote_option);
            print_rule();
            line("   RADIO PARAMETERS");
            line("   ================");
            line("               TRANSMITTER               RECEIVER");
            line("               -----------               --------");
            line("   MODEL:      " + text.radio_model + std::string(12, ' ') + receiver_model_text(record), 2);
            // The time-out line is left out when the lowest bit of trunked is set. The timer is
            // compared as three-character text, so zero is two blanks and a 0.
            if ((record.trunked & 1) == 0)
                line("   TIME OUT:   " + (text.timeout_timer == "  0" ? "OFF" : text.timeout_timer + " Seconds"), 2);
            // The last three headings start at columns 29, 45 and 64, the same columns mode_line
            // pads to; change them together.
            line("MODE  NAME   RX-FREQ         TX-FREQ         RX-SQUELCH         TX-SQUELCH");
            line("----  ----   -------         -------         ----------         ----------");
            print_modes();
            print_rule();
            if (record.remote_installed == 1) print_remote(record, text);
            print_rule();
            print_form_feed();
        }
    }
    // Also reached when the printer was not ready, so that the outcome is shown and the caller's
    // prompt lines and key row come back.
    print_done(row);
}

}  // namespace print
