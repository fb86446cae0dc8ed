// The port's diagnosis: the wording for every fault the host serial layer
// reports, and the faults themselves for real through COMM TEST on the PC
// configuration (a missing device, a device held by another program, one
// plugged in after start) or injected into the host serial layer where the
// test machine cannot make them (no permission, as the tests run as root;
// an adapter that rounds the rate).
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bus/port_diagnosis.h"
#include "bus/stx_com.h"
#include "idle_line.h"
#include "screen_test_support.h"
#include "setup/f93_pc_config_screen.h"
#include "setup/f9_setup_menu.h"
#include "sim_process.h"

namespace {

namespace fs = std::filesystem;
using platform::PortFault;
using platform::PortStatus;
using test::fkey;
using test::row_text;
using test::text_at;

// Builds a status with only fault and device filled in; the port, rates, line control, holder and
// system error keep their defaults unless a test sets them. The expected texts say COM 1 wherever
// port is left alone, so they also rely on the default port being 1.
PortStatus status_of(PortFault fault, const std::string& device = "/dev/ttyUSB0") {
    PortStatus s;
    s.fault = fault;
    s.device = device;
    return s;
}

// Checks the two short lines meant for the status area, one case per fault. PortFault::none must
// give two empty lines, so a working port reports nothing.
TEST(PortStatusLines, OneReportForEveryFault) {
    struct Case {
        PortFault fault;
        const char* line1;
        const char* line2;
    } cases[] = {
        {PortFault::none, "", ""},
        {PortFault::missing, "Serial Port COM 1 Not Found:", "/dev/ttyUSB0"},
        {PortFault::no_permission, "No Permission To Use COM 1:", "/dev/ttyUSB0"},
        {PortFault::held, "COM 1 In Use By Another Program:", "/dev/ttyUSB0"},
        {PortFault::not_serial, "COM 1 Is Not A Serial Port:", "/dev/ttyUSB0"},
        {PortFault::cannot_open, "COM 1 Cannot Be Opened:", "/dev/ttyUSB0"},
        {PortFault::lost, "Serial Port COM 1 Went Away:", "/dev/ttyUSB0"},
        {PortFault::format_not_taken, "COM 1 Cannot Use 7E1:", "/dev/ttyUSB0"},
        {PortFault::rate_not_taken, "COM 1 Cannot Run 952 Baud:", "The Adapter Runs 960 Baud."},
    };
    for (const Case& c : cases) {
        PortStatus s = status_of(c.fault);
        // Every case gets the line control and both rates, although only the format and rate
        // faults print them. This also shows that the other wordings ignore them. 0x1A has to come
        // out as 7E1, and 952 against 960 as the two baud figures.
        s.line_control = 0x1A;
        s.asked_rate = 952;
        s.got_rate = 960;
        const bus::PortLines lines = bus::port_status_lines(s);
        EXPECT_EQ(lines.line1, c.line1);
        EXPECT_EQ(lines.line2, c.line2);
    }
    // A long device name keeps its end; COM 2 is named as such.
    PortStatus s = status_of(PortFault::missing, "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A9X1-if00-port0");
    s.port = 2;
    const bus::PortLines lines = bus::port_status_lines(s);
    EXPECT_EQ(lines.line1, "Serial Port COM 2 Not Found:");
    // The name has 58 characters and the line holds 38, so three dots stand before its last 35
    // characters. The end is kept because it tells similar adapters apart.
    EXPECT_EQ(lines.line2, "...TDI_FT232R_USB_UART_A9X1-if00-port0");
    EXPECT_EQ(lines.line2.size(), 38u);
}

TEST(PortDiagnosis, DeviceCauseAndRemedy) {
    bus::PortFacts facts;
    // The second member is a descriptive name, printed in brackets after the device. It is empty
    // for ttyS0, which is then listed without brackets.
    facts.devices = {{"/dev/ttyS0", ""}, {"/dev/ttyUSB1", "usb-FTDI_FT232R-if00-port0"}};
    facts.access = {"dialout", "jan", false, false};
    const std::string devices = "Serial devices here: /dev/ttyS0, /dev/ttyUSB1 (usb-FTDI_FT232R-if00-port0)";

    struct Case {
        const char* what;
        PortStatus status;
        // The two flags choose among the three remedies for missing permission: false, false means
        // the user is not in the group and gets the usermod command; true, false means the user
        // joined after logging in and must log in again; true, true means membership does not help
        // and the administrator has to act.
        platform::DeviceAccess access;
        // Only a port without a fault is explained by the bus error: 0 gives the plain device
        // line, kNoEcho points to the box and kNoAcknowledge to the unit. With a port fault the
        // fault wins, as the missing cases show by passing kNoEcho and still being told there is
        // no such device.
        uint16_t bus_error;
        std::array<std::string, 3> lines;
    };
    PortStatus held = status_of(PortFault::held);
    held.holder_pid = 812;
    held.holder_name = "ModemManager";
    // No holder is filled in here, so the text falls back to "another program" and the third line
    // stays empty.
    PortStatus held_unknown = status_of(PortFault::held);
    PortStatus rate = status_of(PortFault::rate_not_taken);
    rate.asked_rate = 7680;
    rate.got_rate = 7200;
    PortStatus format = status_of(PortFault::format_not_taken);
    format.line_control = 0x1A;
    PortStatus second = status_of(PortFault::missing, "/dev/ttyS1");
    second.port = 2;
    PortStatus failed_open = status_of(PortFault::cannot_open);
    failed_open.system_error = EIO;

    const Case cases[] = {
        {"well, answered", status_of(PortFault::none), facts.access, 0, {"COM 1 is /dev/ttyUSB0.", "", ""}},
        {"well, no echo",
         status_of(PortFault::none),
         facts.access,
         bus::kNoEcho,
         {"COM 1 is /dev/ttyUSB0: nothing comes back on the line.",
          "The LNK box echoes every character: check its power and its cable,",
          "and that it is on this port (Up / Down changes the port)."}},
        {"well, nobody answered",
         status_of(PortFault::none),
         facts.access,
         bus::kNoAcknowledge,
         {"COM 1 is /dev/ttyUSB0: the LNK box echoes, but no unit answered.",
          "Turn the selector to a unit that is switched on, check the cable",
          "from the box to the station, then COMM TEST again."}},
        {"missing",
         status_of(PortFault::missing),
         facts.access,
         bus::kNoEcho,
         {"COM 1 is /dev/ttyUSB0: there is no such device.", devices,
          "Plug it in and COMM TEST again, or start with KORVALIS_COM1=device."}},
        {"missing on COM 2",
         second,
         facts.access,
         bus::kNoEcho,
         {"COM 2 is /dev/ttyS1: there is no such device.", devices,
          "Plug it in and COMM TEST again, or start with KORVALIS_COM2=device."}},
        {"no permission, not in the group",
         status_of(PortFault::no_permission),
         {"dialout", "jan", false, false},
         5,
         {"COM 1 is /dev/ttyUSB0: no permission; it belongs to group dialout.",
          "Add the user to that group: sudo usermod -aG dialout jan",
          "then log out and log in again, and start the program."}},
        {"no permission, joined since logging in",
         status_of(PortFault::no_permission),
         {"dialout", "jan", true, false},
         5,
         {"COM 1 is /dev/ttyUSB0: no permission; it belongs to group dialout.",
          "jan joined group dialout after logging in:", "log out and log in again, then start the program."}},
        {"no permission, in the group",
         status_of(PortFault::no_permission),
         {"dialout", "jan", true, true},
         5,
         {"COM 1 is /dev/ttyUSB0: no permission; it belongs to group dialout.",
          "You are in dialout, yet the device lets the group in no further:",
          "ask the administrator to allow read and write (ls -l /dev/ttyUSB0)."}},
        {"held by a known program",
         held,
         facts.access,
         5,
         {"COM 1 is /dev/ttyUSB0: in use by ModemManager (process 812).",
          "End that program or keep it off the adapter, then COMM TEST again.",
          "ModemManager probes serial adapters: sudo systemctl stop ModemManager"}},
        {"held by someone unseen",
         held_unknown,
         facts.access,
         5,
         {"COM 1 is /dev/ttyUSB0: in use by another program.",
          "End that program or keep it off the adapter, then COMM TEST again.", ""}},
        {"rate rounded",
         rate,
         facts.access,
         2,
         {"COM 1 is /dev/ttyUSB0: the adapter ran 7680 baud as 7200 baud.",
          "The radios need exactly 952 and 7680 baud, and this adapter rounds them.",
          "Use another serial adapter, one that runs any rate (see F1)."}},
        {"format refused",
         format,
         facts.access,
         2,
         {"COM 1 is /dev/ttyUSB0: the adapter refuses 7E1 (7 data bits, even parity).",
          "The radios speak 7E1 and the remote option board 8N1: use another", "serial adapter (see F1)."}},
        {"not a serial device",
         status_of(PortFault::not_serial, "/tmp/notes"),
         facts.access,
         5,
         {"COM 1 is /tmp/notes: this is not a serial device.", devices,
          "Start the program with KORVALIS_COM1 naming a serial device."}},
        {"unplugged in use",
         status_of(PortFault::lost),
         facts.access,
         5,
         {"COM 1 is /dev/ttyUSB0: the device went away while in use (unplugged?).",
          "Plug the adapter in again and COMM TEST again.", devices}},
        {"other open error",
         failed_open,
         facts.access,
         5,
         {"COM 1 is /dev/ttyUSB0: it cannot be opened (Input/output error).",
          "Check the adapter and its driver (dmesg), then COMM TEST again.", devices}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps the device list common while the access differs.
        bus::PortFacts f = facts;
        f.access = c.access;
        const std::array<std::string, 3> lines = bus::port_diagnosis(c.status, f, c.bus_error);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(lines[i], c.lines[i]) << "line " << i + 1;
    }
    // A device name too long for the line is cut at the line's end.
    const std::string long_name = "/dev/serial/by-id/" + std::string(70, 'x');
    // The whole line is cut, not the name alone: "COM 1 is " and the 88 characters of the name
    // already make 97, so the ending about the missing device falls away.
    EXPECT_EQ(bus::port_diagnosis(status_of(PortFault::missing, long_name), facts, 5)[0],
              ("COM 1 is " + long_name).substr(0, bus::kDiagnosisWidth));
    // The command line, with no screen to fit, has it whole.
    EXPECT_EQ(bus::port_diagnosis(status_of(PortFault::missing, long_name), facts, 5, std::string::npos)[0],
              "COM 1 is " + long_name + ": there is no such device.");
    // No serial device at all is said so.
    bus::PortFacts none;
    // Default facts hold an empty device list, which must give a sentence of its own and not a
    // heading with nothing after it.
    EXPECT_EQ(bus::port_diagnosis(status_of(PortFault::missing), none, 5)[1],
              "Serial devices here: none (no USB serial adapter is plugged in).");
}

// ---- For real, through COMM TEST ----

// The PC configuration after COMM TEST on the LNK field.
class PortDiagnosisOnScreen : public ::testing::Test {
protected:
    // The tests call the PC configuration screen directly, so the label set and body window that
    // the setup menu would have selected are set here. The loop in MissingOrNotASerialDevice also
    // calls this by hand for a clean screen in each case.
    void SetUp() override {
        test::reset_program_state();
        ui::select_label_set(setup::kSetupLabelSet);
        ui::select_window(ui::kBodyWindow);
    }
    // The injected fault, the open ports and the environment variable belong to the whole process
    // and would reach the next test. Some tests have restored the ports already, so restore_ports
    // has to bear a second call.
    void TearDown() override {
        platform::inject_serial_fault({});
        bus::restore_ports();
        ::unsetenv("KORVALIS_COM1");
    }
    // The variable must be set before open_ports, which takes the device name for COM 1 from it.
    // The open may fail; the fault is then kept in the port's status and not raised here.
    void use_device(const std::string& device) {
        ::setenv("KORVALIS_COM1", device.c_str(), 1);
        bus::open_ports(bus::kRadioSlow.baud, bus::kRadioSlow.line_control);
    }
    void comm_test() {
        // Tab moves from the archive path to the LNK field, and F3 there is COMM TEST.
        platform::key_push("\t" + fkey(3));
        try {
            // The screen goes on reading keys after the test, so the script running out is the
            // expected way back. The exception leaves the screen's text standing for the checks
            // that follow.
            setup::pc_configuration_screen(2);
        } catch (const platform::KeyboardScriptEnded&) {}
    }
    // Body row 1 is screen row 7, so row(13) reads screen row 19. Four characters are skipped, the
    // frame and the three blanks before the text, and trailing blanks are dropped.
    static std::string row(int body_row) { return test::rstrip(row_text(body_row + 6).substr(4, 74)); }
    static std::string status(int line) { return test::rstrip(text_at(42, 3 + line, 38)); }
};

TEST_F(PortDiagnosisOnScreen, MissingOrNotASerialDevice) {
    struct Case {
        const char* device;
        const char* row13;
        // Only the variable's name is looked for, since the remedy is worded differently for a
        // missing device and for one that is not serial.
        const char* row15_names;
    } cases[] = {
        {"/nonexistent/ttyKORVALIS", "COM 1 is /nonexistent/ttyKORVALIS: there is no such device.", "KORVALIS_COM1"},
        {"/dev/null", "COM 1 is /dev/null: this is not a serial device.", "KORVALIS_COM1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        // The fixture ran this once for the whole test; again here, it keeps the first case's text
        // from satisfying the second.
        SetUp();
        use_device(c.device);
        comm_test();
        EXPECT_EQ(status(1), "Serial Bus Error:") << "the bus error stays on the status lines";
        EXPECT_EQ(status(2), " #5 - Power Failure");
        EXPECT_EQ(row(13), c.row13);
        // Only the start is compared, because the list itself depends on the machine running the
        // test.
        EXPECT_EQ(row(14).rfind("Serial devices here: ", 0), 0u) << row(14);
        EXPECT_NE(row(15).find(c.row15_names), std::string::npos) << row(15);
        bus::restore_ports();
    }
}

// Two other processes have the device open, and the diagnosis must name the one holding the lock.
// Once that one lets go, the next COMM TEST must take the port without a restart.
TEST_F(PortDiagnosisOnScreen, HeldByAnotherProgram) {
    const std::string device = test::idle_serial_line();
    // A process that only has the device open, started first: the one with
    // the lock is the one named.
    pid_t onlooker = -1;
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The device becomes the standard input of sleep, which is enough to keep it open.
        // O_NOCTTY keeps the terminal from becoming the process's controlling terminal.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, device.c_str(), O_RDONLY | O_NOCTTY, 0);
        std::string sleep_binary = "/bin/sleep";
        // Long enough to outlast the checks, yet the process ends by itself if a failed ASSERT
        // leaves the test before the kill.
        std::string seconds = "30";
        char* argv[] = {sleep_binary.data(), seconds.data(), nullptr};
        ASSERT_EQ(posix_spawn(&onlooker, argv[0], &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
    }
    // The holder reports on "out" that it has the device, and closing "in" tells it to let go. The
    // pipes are made after the onlooker is started, so it inherits no end of them.
    int in[2];
    int out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The child must not keep its own copy of the write end, or it would never see end of file
    // when the test closes in[1].
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string binary = KORVALIS_PORT_HOLDER;
    std::string dev = device;
    char* argv[] = {binary.data(), dev.data(), nullptr};
    pid_t holder = -1;
    ASSERT_EQ(posix_spawn(&holder, argv[0], &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    char said[8] = {};
    // Waits for the holder's word, so the device is surely taken before the program tries it. The
    // test has closed its own out[1], so a holder that dies early gives 0 here instead of blocking
    // for ever.
    ASSERT_GT(::read(out[0], said, 4), 0) << "the holder did not take the device";
    ASSERT_EQ(std::string(said, 4), "held");

    use_device(device);
    // This is the report made at start-up, before any COMM TEST; it returns true when there is a
    // problem to show.
    EXPECT_TRUE(bus::show_port_problem());
    EXPECT_EQ(ui::status_lines.line1, "COM 1 In Use By Another Program:");
    comm_test();
    // The process id must be the holder's, although the onlooker opened the device earlier.
    EXPECT_EQ(row(13), "COM 1 is " + device + ": in use by port_holder (process " + std::to_string(holder) + ").");
    EXPECT_EQ(row(14), "End that program or keep it off the adapter, then COMM TEST again.");

    ::close(in[1]);  // the holder lets go
    ::waitpid(holder, nullptr, 0);
    ::close(out[0]);
    ::kill(onlooker, SIGKILL);
    ::waitpid(onlooker, nullptr, 0);
    // No use_device in between: COMM TEST itself has to try the port again. Nothing echoes on the
    // idle line, so "nothing comes back" proves that the open now succeeds.
    comm_test();
    EXPECT_EQ(row(13).rfind("COM 1 is " + device + ": nothing comes back", 0), 0u) << row(13);
}

TEST_F(PortDiagnosisOnScreen, NoPermissionNamesTheDevicesGroup) {
    const std::string device = test::idle_serial_line();
    struct stat st {};
    ASSERT_EQ(::stat(device.c_str(), &st), 0);
    const struct group* g = ::getgrgid(st.st_gid);
    // A group id without a name in the system's database is expected as its number.
    const std::string group = g != nullptr ? g->gr_name : std::to_string(st.st_gid);

    // Has to come before use_device, because the fault acts when the port is opened. The device
    // itself is real, so its group can still be looked up.
    platform::inject_serial_fault({.open_error = EACCES});
    use_device(device);
    EXPECT_TRUE(bus::show_port_problem());
    EXPECT_EQ(ui::status_lines.line1, "No Permission To Use COM 1:");
    comm_test();
    EXPECT_EQ(row(13), "COM 1 is " + device + ": no permission; it belongs to group " + group + ".");
    // Which of the three remedies appears depends on the user running the test, so only the
    // group's name is required in the two rows.
    EXPECT_NE((row(14) + row(15)).find(group), std::string::npos) << row(14) << " / " << row(15);
}

// The fault makes a request for 952 baud come out as 1200, while other rates are left alone. It
// must show both at start-up and after COMM TEST.
TEST_F(PortDiagnosisOnScreen, RoundedRateNeedsAnotherAdapter) {
    const std::string device = test::idle_serial_line();
    // An adapter that knows only the standard rates.
    platform::inject_serial_fault({.asked_rate = 952, .got_rate = 1200});
    use_device(device);
    // Start-up's report on the status lines ...
    EXPECT_TRUE(bus::show_port_problem());
    EXPECT_EQ(ui::status_lines.line1, "COM 1 Cannot Run 952 Baud:");
    EXPECT_EQ(ui::status_lines.line2, "The Adapter Runs 1200 Baud.");
    // ... and the same fault in full after COMM TEST, whose 9600 attempt
    // the adapter runs well.
    comm_test();
    EXPECT_EQ(row(13), "COM 1 is " + device + ": the adapter ran 952 baud as 1200 baud.");
    EXPECT_EQ(row(15), "Use another serial adapter, one that runs any rate (see F1).");
}

// The port is first opened on a name that does not exist yet; a symbolic link to the simulator's
// terminal made later under that name plays the part of plugging in the adapter.
TEST_F(PortDiagnosisOnScreen, AdapterPluggedInAfterStartIsTakenByCommTest) {
    if (!test::SimProcess::available()) GTEST_SKIP() << "no simulator";
    test::SimProcess sim;
    // start returns an error text, so an empty string means the simulator is running.
    ASSERT_EQ(sim.start(test::SimProcess::stations().front()), "");
    const std::string link = sim.dir() + "/adapter";
    use_device(link);
    // Makes sure the first open really failed, otherwise the rest would prove nothing about a late
    // adapter.
    EXPECT_EQ(bus::port_status().fault, PortFault::missing);

    ASSERT_EQ(::symlink(sim.slave().c_str(), link.c_str()), 0);
    // The selector has to stand at a unit before the test runs, or the box would echo with nobody
    // answering.
    sim.command("selector 1");
    comm_test();
    EXPECT_EQ(status(1), "Radio Communications OK.");
    EXPECT_EQ(row(13), "COM 1 is " + link + ".");

    // The settings taken at that first open are the ones put back.
    bus::restore_ports();
    // The simulator reports the rate from its end of the line, so it must be asked before it is
    // stopped.
    EXPECT_NE(sim.command("status").find("line: 9600 baud"), std::string::npos);
    sim.stop();
}

}  // namespace
