#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "file_test_support.h"
#include "platform/clock.h"
#include "platform/printer.h"
#include "print/printer.h"
#include "print/screen_print.h"
#include "screen_test_support.h"
#include "temp_dir.h"
#include "ui/critical_error.h"

namespace fs = std::filesystem;
using test::fkey;
using test::text_at;

namespace {

using test::slurp;

const std::string kRule = "  " + std::string(77, '-') + "\r\n";

// The page header as the printer gets it, for the identity and title the
// fixture sets.
std::string header(const std::string& date, const std::string& time) {
    return "\r\n"
           "  HALVERON Radio Service Software                                     " +
           date +
           "\r\n"
           "  Korvalis model: D43KVR1234                                              " +
           time +
           "\r\n"
           "  Serial number:  417TZK0032\r\n"
           "  KORVALIS\r\n" +
           kRule + "  CHANGE/VIEW:Timeout                                      SCREEN PRINT UTILITY\r\n" + kRule;
}

std::string date_text(const platform::DosDate& d) {
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[16];
    std::snprintf(text, sizeof text, "%02d %s %02d", d.day, months[d.month - 1], d.year % 100);
    return text;
}

std::string time_text(const platform::DosTime& t) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", t.hour, t.minute);
    return text;
}

// A print destination in a fresh directory, a known screen with a title,
// an identity and key row 4, and the error box installed.
class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        out_ = base_ / "LPT1.PRN";
        use_destination(out_.string());
        platform::use_clock(&clock_);
        test::reset_program_state();
        print::reset_printer_state();
        ui::install_critical_handler();
        editor::radio_config.model_number = "D43KVR1234";
        editor::radio_config.serial_number = "417TZK0032";
        ui::screen_title = "CHANGE/VIEW:Timeout";
        ui::message_lines = {"Select Function Key F1 - F10.", ""};
        ui::draw_fkey_bar(4);
        ui::select_window(ui::kBodyWindow);
    }
    void TearDown() override {
        platform::use_clock(nullptr);
        print::reset_printer_state();
        platform::inject_printer_error(0, 0);
        platform::set_critical_handler(nullptr);
        ::unsetenv("KORVALIS_LPT1");
    }

    // The program's waits (the printer's second look) pass at once.
    platform::VirtualClock clock_;

    static void use_destination(const std::string& setting) { ::setenv("KORVALIS_LPT1", setting.c_str(), 1); }

    // Body rows 1-6 hold text, box lines, graphics and control characters;
    // the frame columns and the rows around the body hold "#", which must
    // not print.
    static void draw_known_screen() {
        for (int row = 0; row < 25; ++row) {
            platform::put_cell(0, row, '#', 0x07);
            platform::put_cell(79, row, '#', 0x07);
        }
        for (int col = 0; col < 80; ++col) {
            platform::put_cell(col, 5, '#', 0x07);
            platform::put_cell(col, 21, '#', 0x07);
        }
        auto put = [](int body_col, int body_row, const std::vector<uint8_t>& chars) {
            for (size_t i = 0; i < chars.size(); ++i)
                platform::put_cell(body_col + static_cast<int>(i), 6 + body_row - 1, chars[i], 0x1E);
        };
        const std::string text = "Timeout Timer:   60 s";
        put(3, 1, std::vector<uint8_t>(text.begin(), text.end()));
        put(3, 2, {0xDA, 0xC4, 0xC4, 0xC4, 0xC4, 0xBF});
        put(3, 3, {0xB3, 'a', 'b', 0xC5, 'c', 'd', 0xB3});
        put(3, 4, {0xC3, 0xC4, 0xC4, 0xB4});
        put(3, 5, {0xB1, 0xB1, 0xB1, 0x00, 0x18, 0x1B, 0x0C, 0x7F, 'z', 0xFE});
        put(78, 6, {'!'});  // the last column of the body
    }

    static std::string expected_body() {
        std::vector<std::string> rows(15, std::string(78, ' '));
        rows[0].replace(2, 21, "Timeout Timer:   60 s");
        rows[1].replace(2, 6, ".----.");
        rows[2].replace(2, 7, ".ab+cd.");
        rows[3].replace(2, 4, "I--I");
        rows[4].replace(2, 10, "XXX ....z.");
        rows[5][77] = '!';
        std::string body;
        for (const std::string& row : rows) body += "  " + row + "\r\n";
        return body;
    }

    // Runs a print and gives the text the header must have held: the date
    // and time of the moment, before or after it (the minute may turn).
    template <class Print>
    std::vector<std::string> headers_around(Print&& run) {
        const std::string before = header(date_text(platform::dos_date()), time_text(platform::dos_time()));
        run();
        const std::string after = header(date_text(platform::dos_date()), time_text(platform::dos_time()));
        return {before, after};
    }

    test::TempDir base_{"printer"};
    fs::path out_;
};

TEST_F(PrinterTest, ScreenPrintOfAKnownScreenIsAppendedJobAfterJob) {
    draw_known_screen();
    const auto headers = headers_around([] {
        print::print_screen(4);
        print::print_screen(4);
    });
    const std::string printed = slurp(out_);
    const std::string page_before = headers[0] + expected_body() + "\f";
    const std::string page_after = headers[1] + expected_body() + "\f";
    EXPECT_TRUE(printed == page_before + page_before || printed == page_after + page_after ||
                printed == page_before + page_after)
        << printed;

    EXPECT_EQ(print::print_status, 0);
    EXPECT_EQ(text_at(42, 4, 15), "Print Complete.");
    EXPECT_EQ(text_at(42, 2, 29), "Select Function Key F1 - F10.");
    EXPECT_EQ(ui::fkey_row, 4);
    EXPECT_FALSE(platform::lpt_job_open());
}

TEST_F(PrinterTest, WhilePrintingItSaysSoAndShowsTheAbortKey) {
    ASSERT_TRUE(print::printer_ready());
    EXPECT_EQ(text_at(42, 4, 22), "Printing. Please Wait.");
    EXPECT_EQ(text_at(42, 2, 19), "Press F10 To Abort.");
    // The key bar shows the one key that acts while printing.
    EXPECT_EQ(text_at(1, 24, 79), std::string(74, ' ') + "ABORT");
    EXPECT_EQ(ui::fkey_row, 0);
    print::print_done(4);
}

TEST_F(PrinterTest, F10WhileTheHeaderPrintsStopsAtOnceAndEjectsThePage) {
    // Each character looks for a key: the first ten are swallowed (an F2
    // among them does nothing), the F10 comes with the eleventh.
    std::string keys;
    for (int i = 0; i < 9; ++i) keys += i == 4 ? fkey(2) : "x";
    platform::key_push(keys + "y" + fkey(10));
    print::print_screen(4);
    EXPECT_EQ(slurp(out_), "\r\n  HALVER\f");
    EXPECT_EQ(print::print_status, print::kUserAborted);
    EXPECT_EQ(text_at(42, 4, 15), "Print Aborted. ");
    EXPECT_EQ(ui::fkey_row, 4);
}

TEST_F(PrinterTest, ClosingMessageByWhyPrintingStopped) {
    struct Case {
        uint16_t status;
        const char* text;
    } cases[] = {
        {0, "Print Complete."},
        {print::kUserAborted, "Print Aborted."},
        {0x08, "Print Aborted."},
        {0x01, "Print Aborted."},
        {0x20, "Printer Out of Paper. Print Aborted."},
        {0x28, "Printer Out of Paper. Print Aborted."},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(print::printer_ready());
        print::print_status = c.status;
        print::print_done(4);
        EXPECT_EQ(test::rstrip(text_at(42, 4, 38)), c.text) << c.status;
    }
}

// Each waits the full 5 seconds of the second look, then gives up.
TEST_F(PrinterTest, DestinationThatWillNotOpenIsNotReadyThenAborted) {
    const std::string not_ready[] = {
        base_.path().string(),                   // a directory
        "|/nonexistent/korvalis-print-command",  // a command that cannot start
    };
    for (const std::string& destination : not_ready) {
        use_destination(destination);
        ui::message_lines = {"Select Function Key F1 - F10.", ""};
        const int beeps = ui::beep_count();
        const uint64_t waited = clock_.waited_ms();
        EXPECT_FALSE(print::printer_ready()) << destination;
        EXPECT_EQ(clock_.waited_ms() - waited, 5000u) << destination;
        EXPECT_EQ(text_at(42, 4, 18), "Printer Not Ready.") << destination;
        EXPECT_EQ(print::print_status, platform::kPrinterIoError);
        EXPECT_EQ(ui::beep_count() - beeps, 1);
        print::print_done(4);
        EXPECT_EQ(test::rstrip(text_at(42, 4, 38)), "Print Aborted.") << destination;
        EXPECT_EQ(text_at(42, 2, 29), "Select Function Key F1 - F10.");
    }
    EXPECT_TRUE(fs::is_empty(base_));
}

TEST_F(PrinterTest, PrinterThatBecomesReadyWithinTheWaitIsUsed) {
    // The destination comes into being while the program waits.
    struct ComesReadyWhileWaiting : platform::VirtualClock {
        fs::path dir;
        void sleep_ms(int ms) override {
            VirtualClock::sleep_ms(ms);
            fs::create_directory(dir);
        }
    } clock;
    const fs::path later = base_ / "later";
    clock.dir = later;
    platform::use_clock(&clock);
    use_destination((later / "LPT1.PRN").string());
    print::print_screen(4);
    platform::use_clock(&clock_);
    EXPECT_EQ(test::rstrip(text_at(42, 4, 38)), "Print Complete.");
    EXPECT_EQ(slurp(later / "LPT1.PRN").substr(0, 35), "\r\n  HALVERON Radio Service Software");
}

TEST_F(PrinterTest, CommandDestinationReportsTheCommandsOutcome) {
    draw_known_screen();
    const std::string got = (base_ / "got").string();
    struct Case {
        std::string command;
        const char* text;
    } cases[] = {
        {"cat > '" + got + "'", "Print Complete."},
        {"cat > '" + got + "'; exit 3", "Print Aborted."},  // took it all, then failed
    };
    for (const Case& c : cases) {
        use_destination("|" + c.command);
        const auto headers = headers_around([] { print::print_screen(4); });
        EXPECT_EQ(test::rstrip(text_at(42, 4, 38)), c.text) << c.command;
        const std::string received = slurp(got);
        EXPECT_TRUE(received == headers[0] + expected_body() + "\f" || received == headers[1] + expected_body() + "\f")
            << c.command;
        EXPECT_FALSE(platform::lpt_job_open());
    }
}

TEST_F(PrinterTest, CommandThatGoesAwayMidJobStopsItWithoutAsking) {
    const fs::path got = base_ / "got";
    use_destination("|head -c 10 > '" + got.string() + "'");
    std::vector<int> boxes;
    platform::set_critical_handler([&](const platform::CriticalError& e) {
        boxes.push_back(e.code);
        return platform::CriticalAnswer::fail;
    });
    ASSERT_EQ(platform::lpt_status(), 0);
    // More than a pipe holds: the writes meet the closed pipe, and the
    // program is not killed for it.
    uint8_t status = 0;
    int sent = 0;
    for (; sent < (1 << 20) && status == 0; ++sent) status = platform::lpt_write('A');
    EXPECT_EQ(status, platform::kPrinterIoError);
    EXPECT_LT(sent, 1 << 20);
    EXPECT_EQ(platform::lpt_write('A'), platform::kPrinterIoError);  // and stays stopped
    EXPECT_EQ(platform::lpt_end_job(), platform::kPrinterIoError);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(slurp(got), std::string(10, 'A'));
}

TEST_F(PrinterTest, FailedWritesAskThroughThePrinterErrorBox) {
    std::vector<int> boxes;
    platform::set_critical_handler([&](const platform::CriticalError& e) {
        boxes.push_back(e.code);
        return ui::critical_error_box(e);
    });
    // The first key is swallowed by the character that fails; the box
    // reads the rest.
    struct Case {
        std::string destination;
        int injected;  // errno of the first write, or 0
        std::string keys;
        std::vector<int> boxes;
        const char* text;
    } cases[] = {
        // Paper out, cleared: F2 writes the character again.
        {"/dev/null", ENOSPC, "x" + fkey(2), {28}, "Print Complete."},
        // A device that stays full: the box comes back until F10 lets it fail.
        {"/dev/full", 0, "x" + fkey(2) + fkey(10), {28, 28}, "Print Aborted."},
        // An I/O error under a file: F2 (ABORT) lets it fail.
        {out_.string(), EIO, "x" + fkey(2), {31}, "Print Aborted."},
    };
    for (const Case& c : cases) {
        if (!fs::exists(c.destination) && c.destination != out_.string()) continue;
        use_destination(c.destination);
        boxes.clear();
        if (c.injected != 0) platform::inject_printer_error(c.injected, 1);
        platform::key_push(c.keys);
        print::print_screen(4);
        EXPECT_EQ(boxes, c.boxes) << c.destination;
        EXPECT_EQ(test::rstrip(text_at(42, 4, 38)), c.text) << c.destination;
        EXPECT_EQ(ui::open_popup_count(), 0);
        EXPECT_EQ(ui::fkey_row, 4);
    }
    // Nothing after the failed first character reached the file.
    EXPECT_EQ(slurp(out_), "");
}

TEST(PrinterStatus, PortRegisterToBiosBits) {
    // Raw register: 0x80 not busy (inverted), 0x40 ack, 0x20 paper out,
    // 0x10 selected, 0x08 no error (active low).
    struct Case {
        uint8_t port;
        uint8_t bits;
    } cases[] = {
        {0xD8, 0x00},                // ready
        {0x98, 0x00}, {0x18, 0x00},  // busy alone
        {0x58, 0x00}, {0x38, 0x20},  // paper out
        {0xB8, 0x20}, {0x30, 0x28},  // paper out with the error line
        {0x88, 0x08},                // not selected (off line)
        {0x90, 0x08},                // error
        {0x10, 0x08},                // busy and in error
        {0x00, 0x08},                // nothing there
        {0xFF, 0x20}, {0x07, 0x08},  // the unused low bits change nothing
        {0x1F, 0x00},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::printer_status_bits(c.port), c.bits) << std::hex << int(c.port);
}

TEST(PrinterStatus, WriteFailuresMapOntoThePrinterErrorCodes) {
    struct Case {
        int errno_value;
        bool device;
        int code;
        int locus;
    } cases[] = {
        {ENOSPC, true, 28, 4},   // the printer driver's paper out
        {EIO, true, 31, 4},      // off line or in error
        {ENODEV, true, 31, 4},   // unplugged
        {ENOSPC, false, 31, 2},  // a full disk under a file is no paper problem
        {EIO, false, 31, 2},    {EFBIG, false, 31, 2},
    };
    for (const Case& c : cases) {
        const platform::CriticalError e = platform::printer_write_error(c.errno_value, c.device);
        EXPECT_EQ(e.code, c.code) << c.errno_value << c.device;
        EXPECT_EQ(e.locus, c.locus) << c.errno_value << c.device;
        EXPECT_NE(e.error_class, 0);
        EXPECT_NE(e.action, 0);
    }
}

TEST(PrinterDestinationTest, SettingPathOrCommandAndTheDefault) {
    ::setenv("KORVALIS_LPT1", "|lpr -P desk", 1);
    auto d = platform::printer_destination();
    EXPECT_EQ(d.kind, platform::PrinterDestination::Kind::command);
    EXPECT_EQ(d.target, "lpr -P desk");

    ::setenv("KORVALIS_LPT1", "/dev/usb/lp0", 1);
    d = platform::printer_destination();
    EXPECT_EQ(d.kind, platform::PrinterDestination::Kind::path);
    EXPECT_EQ(d.target, "/dev/usb/lp0");

    // Unset: lp when the PATH has it, else LPT1.PRN here.
    const test::TempDir bin("path");
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::unsetenv("KORVALIS_LPT1");
    ::setenv("PATH", bin.c_str(), 1);
    d = platform::printer_destination();
    EXPECT_EQ(d.kind, platform::PrinterDestination::Kind::path);
    EXPECT_EQ(d.target, "LPT1.PRN");
    std::ofstream(bin / "lp") << "#!/bin/sh\n";
    fs::permissions(bin / "lp", fs::perms::owner_all);
    d = platform::printer_destination();
    EXPECT_EQ(d.kind, platform::PrinterDestination::Kind::command);
    EXPECT_EQ(d.target, "lp");
    ::setenv("PATH", old_path.c_str(), 1);
}

}  // namespace
