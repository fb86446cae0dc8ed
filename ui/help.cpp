#include "ui/help.h"

#include <algorithm>
#include <string>

#include "platform/files.h"
#include "print/printer.h"
#include "print/screen_print.h"
#include "ui/catalogue.h"
#include "ui/forms.h"
#include "ui/frame.h"
#include "ui/messages.h"
#include "ui/popwarn.h"
#include "ui/screen.h"

namespace ui {

namespace {

constexpr int kNoHelpWaitMs = 1000;
// Far beyond any help file the system ships (tens of kilobytes); a topic
// past it is missing, and a damaged file cannot take memory without bound.
constexpr size_t kMaxHelpFileBytes = 1u << 20;
constexpr std::string_view kHelpTitle = ":HELP";
constexpr std::string_view kHelpPrintSubtitle = "HELP PRINT";
constexpr int kPrintLineEndsAfterPage = 3;

// The viewer's state while it runs: the topic asked for, the topic shown
// (the keyboard or status help while one of those is up), its pages and
// the current one.
struct Viewer {
    std::vector<uint8_t> file;
    int asked = 0;
    int shown = 0;
    std::vector<HelpPage> pages;
    size_t page = 0;  // 0-based
};

std::optional<std::vector<HelpPage>> topic_pages(const std::vector<uint8_t>& file, int topic) {
    if (topic < 0 || topic > 0xFFFF) return std::nullopt;
    return find_help_topic(file, static_cast<uint16_t>(topic));
}

void no_help_available() {
    show_status(true, false, st::kNoHelp);
    beep();
}

// One page in the body window, each line from body column 2. The body
// never scrolls: the last row is written without a line end, a line that
// would reach past the right edge is cut there, and the lines of an
// over-long page past the last row overwrite it.
void draw_page(const Viewer& viewer) {
    select_window(kBodyWindow);
    text_colour();
    clear_window();
    show_page(static_cast<int>(viewer.page) + 1, static_cast<int>(viewer.pages.size()));
    const HelpPage& page = viewer.pages[viewer.page];
    const std::vector<std::string> lines =
        decode_help_page(std::span(viewer.file).subspan(page.begin, page.end - page.begin));
    const int bottom = window.bottom - window.top + 1;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int row = std::min(static_cast<int>(i) + 1, bottom);
        if (static_cast<int>(i) >= bottom) {
            // An over-long page's later line replaces what the last row held.
            goto_xy(1, row);
            write_str(std::string(static_cast<size_t>(window.right - window.left), ' '));
            write_corner(' ');
        }
        std::string_view text = lines[i];
        text = text.substr(0, std::min(text.size(), static_cast<size_t>(kHelpLineWidth)));
        goto_xy(2, row);
        if (text.size() == static_cast<size_t>(kHelpLineWidth) && row == bottom) {
            // The last character goes into the window's bottom-right cell.
            write_str(text.substr(0, text.size() - 1));
            write_corner(text.back());
        } else {
            write_str(text);
        }
    }
}

// Shows a topic from its first page; false (and the viewer unchanged)
// when it is not in the file.
bool show_topic(Viewer& viewer, int topic) {
    std::optional<std::vector<HelpPage>> pages = topic_pages(viewer.file, topic);
    if (!pages) return false;
    viewer.shown = topic;
    viewer.pages = std::move(*pages);
    viewer.page = 0;
    draw_page(viewer);
    return true;
}

void show_special_topic(Viewer& viewer, int topic) {
    if (!show_topic(viewer, topic)) no_help_available();
}

// The lines of a page to the printer, each from print column 2; the
// page's line feeds become line ends.
void print_page(std::span<const uint8_t> page) {
    const std::vector<std::string> lines = decode_help_page(page);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) print::print_newlines(1);
        if (lines[i].empty()) continue;
        print::print_tab(2);
        print::print_text(lines[i]);
    }
    // The decoder starts no line after a final line feed; the printer
    // still gets its line end.
    const auto feeds = std::count(page.begin(), page.end(), uint8_t{'\n'});
    if (static_cast<size_t>(feeds) == lines.size()) print::print_newlines(1);
}

}  // namespace

void print_topic(std::span<const uint8_t> file, const std::vector<HelpPage>& pages) {
    if (print::printer_ready()) {
        for (size_t i = 0; i < pages.size(); ++i) {
            const bool first_of_sheet = i % 2 == 0;
            if (first_of_sheet) print::print_header(screen_title, std::string(kHelpPrintSubtitle));
            print_page(file.subspan(pages[i].begin, pages[i].end - pages[i].begin));
            print::print_newlines(kPrintLineEndsAfterPage);
            if (!first_of_sheet || i + 1 == pages.size()) print::print_form_feed();
        }
    }
    print::print_done(kHelpKeyRow);
}

std::optional<uint8_t> view_topic(int topic) {
    Viewer viewer;
    std::optional<std::vector<uint8_t>> file = platform::read_file(kHelpFileName, kMaxHelpFileBytes);
    if (!file) {
        show_status(true, false, st::kHelpFileNotFound);
        return std::nullopt;
    }
    viewer.file = std::move(*file);
    viewer.asked = topic;

    show_message(msg::kHelpPageKeys);
    clear_status_lines();

    if (!show_topic(viewer, topic)) {
        no_help_available();
        delay(kNoHelpWaitMs);
        return std::nullopt;
    }

    for (;;) {
        const uint8_t key = read_key();
        const size_t count = viewer.pages.size();
        switch (key) {
        case KEY_PGDN:
            viewer.page = (viewer.page + 1) % count;
            draw_page(viewer);
            break;
        case KEY_PGUP:
            viewer.page = (viewer.page + count - 1) % count;
            draw_page(viewer);
            break;
        case KEY_F2: show_special_topic(viewer, kKeyboardHelpTopic); break;
        case KEY_F9: show_special_topic(viewer, kStatusHelpTopic); break;
        case KEY_F5:
            if (viewer.shown == kScreenPrintTopic)
                print::print_screen(kHelpKeyRow);
            else
                print_topic(viewer.file, viewer.pages);
            break;
        case KEY_F10:
            if (viewer.shown != viewer.asked) {
                show_topic(viewer, viewer.asked);
                break;
            }
            return KEY_F10;
        case KEY_ESC: return KEY_F10;
        default: break;
        }
    }
}

void help(int topic, int row) {
    const LineBuffers kept_messages = message_lines;
    open_popup(1, 6, 79, 21);
    select_window(kBodyWindow);
    text_colour();
    const bool entered_with_shift_f1 = current_key == KEY_SHIFT_F1;

    std::string kept_title;
    enter_screen(kept_title, std::string(kHelpTitle), kHelpKeyRow);
    show_status(true, false, st::kPleaseWait);

    if (entered_with_shift_f1) {
        // Shift-F1 opens the help screen without a topic: it answers only
        // F10 and Esc.
        current_key = KEY_SHIFT_F1;
    } else {
        const std::optional<uint8_t> ended = view_topic(topic);
        // Without a file or topic the status line keeps saying so until the
        // next key; only a key the help screen does not know replaces it.
        current_key = ended ? *ended : read_key();
    }
    while (current_key != KEY_EXIT) {
        if (current_key == KEY_F10 || current_key == KEY_ESC) {
            // Esc leaves the help only: every caller carries on after it, so
            // an Esc that started unwinding here would wrongly make the
            // caller's next F10 unwind as well.
            current_key = KEY_F10;
            check_escape();
        } else {
            show_status(false, false, st::kKeyNotDefined);
            beep();
            current_key = read_key();
        }
    }

    leave_screen(kept_title, row);
    close_popup();
    message_lines = kept_messages;
    draw_message_lines();
}

}  // namespace ui
