// The running simulator on a real pseudo-terminal: line speeds, the box's
// echo and selector, connections, the board's pass-through, faults and the
// command line.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "harness.h"
#include "sim/station_file.h"

namespace {

using namespace simtest;

// Request codes shared by the tests below. Unless it is refused, a request comes back with its own
// code in the reply, so tests compare reply->opcode with what they sent; NAK takes its place on
// refusal.
constexpr std::uint16_t OPEN_1 = 0x21, OPEN_2 = 0x30, SET_RATE = 0x2E, CLOSE = 0x23;
constexpr std::uint16_t SELECT_RECEIVER = 0x37, SELECT_TRANSMITTER = 0x39, SET_TX_LEVEL = 0x3D;
constexpr std::uint16_t WRITE_BYTE = 0x59, READ_BYTES = 0x79, NAK = 0x25;

const std::string vhf_station = "vhf2_tone_b.stn";
// Ten characters, starting at B613 in the transmitter's memory. The tests read the first eight of
// them.
const std::string vhf_serial = "23V0410057";

Bytes open_1() { return request(OPEN_1, 0, 0); }
// The length counts one byte more than is wanted, because the data of a reply begins with a byte
// that is skipped: asking for 8 characters sends 9 and gets 9 back. `n` may be 254 at most, since
// 255 would wrap the length to 0.
Bytes read_bytes(std::uint16_t address, std::uint8_t n)
{
    return request(READ_BYTES, static_cast<std::uint8_t>(n + 1), address);
}

// Opens a radio connection the way the program does; true when all three answered.
bool connect(Line& line)
{
    // A radio outside a connection listens at 952, so each connection has to begin there, whatever
    // speed the line had before.
    line.speed(952);
    for (const Bytes& r : {open_1(), request(OPEN_2, 0, 0), request(SET_RATE, 2, 0, {0x00, 0x04})}) {
        const auto reply = line.exchange(r);
        // Stops at the first request that goes unanswered, is refused or has a bad checksum. The
        // line then still runs at 952, and a caller that goes on must set the speed it needs.
        if (!reply || reply->opcode == NAK || !reply->checksum_ok) return false;
    }
    // The reply to SET_RATE still comes at 952; the line may change over only after it is in.
    return line.speed(7680);
}

// Leaves out the skipped first data byte. The reply must have at least one byte, or the range
// would begin past its end.
std::string text_of(const Reply& r) { return std::string(r.data.begin() + 1, r.data.end()); }

TEST(Simulator, StartsAndNamesTheSlaveOnTheFirstLine)
{
    Sim sim({station_path(vhf_station)});
    ASSERT_TRUE(sim.started()) << sim.error_output();
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(sim.slave().rfind("/dev/pts/", 0), 0u) << sim.slave();
    struct stat st {};
    ASSERT_EQ(::stat(sim.slave().c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(Simulator, BoxEchoesEverythingAndAUnitAnswersOnlyAtItsOwnSpeed)
{
    // One selector position and line speed, and whether a unit should answer there. All cases run
    // on one simulator, so each must set both values itself.
    struct Case {
        int selector;
        unsigned baud;
        bool answered;
    };
    const Case cases[] = {
        {1, 952, true},    // a radio outside a connection
        {1, 9600, false},  // the board's speed: garbage to the radio
        {1, 7680, false},  // the fast rate only inside a connection
        {2, 952, false},   // this station has no receiver
        {3, 9600, true},   // the board
        {3, 952, false},
    };
    Sim sim({station_path(vhf_station)});
    ASSERT_TRUE(sim.started());
    Line line(sim.slave());
    for (const Case& c : cases) {
        SCOPED_TRACE("position " + std::to_string(c.selector) + " at " + std::to_string(c.baud));
        ASSERT_EQ(sim.command("selector " + std::to_string(c.selector)), "ok\n");
        ASSERT_TRUE(line.speed(c.baud));
        // Throws away what an earlier case may have left on the line, which would be taken for
        // this one's echo.
        line.drain();
        const Bytes sent = open_1();
        // The echo is expected in every case, answered or not: it comes from the box and does not
        // depend on a unit that hears the request.
        EXPECT_EQ(line.send(sent), sent);
        const auto reply = line.receive();
        // Has to end the test on a mismatch in either direction: silence where a reply is due, or
        // a reply from a unit that should not hear this speed.
        ASSERT_EQ(reply.has_value(), c.answered);
        if (reply) {
            EXPECT_EQ(reply->opcode, OPEN_1);
            EXPECT_TRUE(reply->checksum_ok);
            // The length field counts the skipped first byte too, and so does `data`.
            EXPECT_EQ(reply->length, reply->data.size());
        }
    }
}

TEST(Simulator, SevenDataBitsAtTheRadioSpeedsEightAtTheBoards)
{
    // A pty always carries 8 bits; at 7E1 the eighth never reaches the wire.
    Sim sim({station_path(vhf_station)});
    ASSERT_TRUE(sim.started());
    Line line(sim.slave());
    const Bytes plain = open_1();
    Bytes high = plain;
    // The same request with the top bit set in each character: the lead byte 0x04 becomes 0x84.
    for (std::uint8_t& c : high) c = static_cast<std::uint8_t>(c | 0x80);

    line.speed(952);
    line.drain();
    // At 952 the echo comes back without the top bits, and the radio takes the request as the
    // plain one and answers.
    EXPECT_EQ(line.send(high), plain);
    EXPECT_TRUE(line.receive());

    sim.command("selector 3");
    line.speed(9600);
    line.drain();
    // At 9600 all eight bits survive, so the echo equals what was sent and the board sees a
    // different lead byte.
    EXPECT_EQ(line.send(high), high);
    EXPECT_FALSE(line.receive());  // 0x84 is no lead byte at 8N1
}

TEST(Simulator, RadioServesItsMemoryOnlyInsideAConnection)
{
    Sim sim({station_path(vhf_station)});
    ASSERT_TRUE(sim.started());
    Line line(sim.slave());
    line.speed(952);

    // Outside a connection a memory request is refused.
    auto refused = line.exchange(read_bytes(0xB613, 8));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->opcode, NAK);

    ASSERT_TRUE(connect(line));
    // Once switched, the radio no longer hears 952.
    line.speed(952);
    // Shows that SET_RATE took effect in the radio and not just on this side of the line.
    EXPECT_FALSE(line.exchange(read_bytes(0xB613, 8)));
    line.speed(7680);
    auto serial = line.exchange(read_bytes(0xB613, 8));
    ASSERT_TRUE(serial);
    EXPECT_EQ(serial->opcode, READ_BYTES);
    // Eight characters and the skipped byte before them.
    EXPECT_EQ(serial->length, 9);
    EXPECT_EQ(serial->address, 0xB613);
    EXPECT_EQ(text_of(*serial), vhf_serial.substr(0, 8));

    // A write carries the skipped byte as well, so one byte of content needs a length of 2. The
    // read-back after it has the same shape, which is why both bytes are compared.
    auto written = line.exchange(request(WRITE_BYTE, 2, 0xB600, {0x00, 0x5C}));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->opcode, WRITE_BYTE);
    auto back = line.exchange(read_bytes(0xB600, 1));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->data, (Bytes{0x00, 0x5C}));

    // The recovery replays OPEN_1 and OPEN_2 at the rate the radio speaks.
    for (std::uint16_t op : {OPEN_1, OPEN_2}) {
        // Both are sent at 7680 within the open connection. They must be answered there and not
        // drop the radio back to 952.
        auto again = line.exchange(request(op, 0, 0));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->opcode, op);
    }
    // A request it does not know gets a negative acknowledge.
    auto unknown = line.exchange(request(0x44, 0, 0));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->opcode, NAK);
    EXPECT_TRUE(unknown->checksum_ok);

    auto closed = line.exchange(request(CLOSE, 0, 0));
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->opcode, CLOSE);
    // The line is still at 7680 here, and CLOSE has returned the radio to its slow speed, so the
    // silence is the expected result.
    EXPECT_FALSE(line.exchange(read_bytes(0xB613, 8)));  // back at 952 now
    line.speed(952);
    EXPECT_TRUE(line.exchange(open_1()));
}

TEST(Simulator, BoardPassesThroughToTheSelectedRadioUntilItsClose)
{
    Sim sim({station_path(vhf_station)});
    ASSERT_TRUE(sim.started());
    ASSERT_EQ(sim.command("selector 3"), "ok\n");
    Line line(sim.slave());
    line.speed(9600);

    // The board's own memory needs no connection.
    auto kind = line.exchange(read_bytes(0xB600, 1));
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->data, (Bytes{0x00, 0x00}));  // a TONE board

    // The board itself answers this one. From then on it hands requests to the radio until a CLOSE
    // passes through.
    ASSERT_TRUE(line.exchange(request(SELECT_TRANSMITTER, 0, 0)));
    EXPECT_FALSE(line.exchange(open_1()));  // now the radio's line: 9600 is garbage to it
    // The radio behind the board needs the same opening at 952 as one that is selected directly,
    // followed by the change to 7680.
    ASSERT_TRUE(connect(line));
    auto serial = line.exchange(read_bytes(0xB613, 8));
    ASSERT_TRUE(serial);
    EXPECT_EQ(text_of(*serial), vhf_serial.substr(0, 8));
    ASSERT_TRUE(line.exchange(request(CLOSE, 0, 0)));

    // The CLOSE above went out at the radio's speed; the board listens at 9600, so the line has to
    // change before it can be asked again.
    line.speed(9600);
    auto board_again = line.exchange(read_bytes(0xB600, 1));
    ASSERT_TRUE(board_again);
    EXPECT_EQ(board_again->data, (Bytes{0x00, 0x00}));

    // No receiver behind the board: nothing answers, and the CLOSE that
    // ends the failed connection still gives the bus back to the board.
    ASSERT_TRUE(line.exchange(request(SELECT_RECEIVER, 0, 0)));
    // Fails on the first OPEN_1, which nobody answers, and so leaves the line at 952.
    EXPECT_FALSE(connect(line));
    // No reply can come, yet the request must still be sent: the board watches for it to end the
    // pass-through. Without it the last exchange below would go unanswered.
    EXPECT_FALSE(line.exchange(request(CLOSE, 0, 0)));
    line.speed(9600);
    EXPECT_TRUE(line.exchange(open_1()));
}

TEST(Simulator, TransmitLevelKeysTheTransmitterUntilClose)
{
    Sim sim({station_path(vhf_station)});
    ASSERT_TRUE(sim.started());
    sim.command("selector 3");
    Line line(sim.slave());
    line.speed(9600);
    // 0x7B is 123, the level that the status line shows in decimal.
    ASSERT_TRUE(line.exchange(request(SET_TX_LEVEL, 2, 0, {0x00, 0x7B})));
    EXPECT_NE(sim.command("status").find("tx 123; transmitter keyed"), std::string::npos);
    ASSERT_TRUE(line.exchange(request(CLOSE, 0, 0)));
    EXPECT_EQ(sim.command("status").find("keyed"), std::string::npos);
}

// What one fault does to the next OPEN_1 at position 1 and 952.
struct Fault {
    // The command line that sets the fault, with its argument where it takes one.
    const char* command;
    // Whether the echo equals the request exactly: a changed character and a missing one both make
    // it false.
    bool echo_intact;
    bool replies;
    // Selects the checks in the test body and names the test, so it must be unique and free of
    // blanks: "off" for the command "off tx".
    const char* effect;
};

void PrintTo(const Fault& c, std::ostream* os) { *os << c.command; }

class SimulatorFault : public ::testing::TestWithParam<Fault> {};

TEST_P(SimulatorFault, TakesEffectOnTheNextRequestOnly)
{
    const Fault& f = GetParam();
    Sim sim({station_path(vhf_station)});
    ASSERT_TRUE(sim.started());
    Line line(sim.slave());
    line.speed(952);
    ASSERT_EQ(sim.command(f.command), "ok\n");

    line.drain();
    const Bytes sent = open_1();
    // A shorter wait than usual for each echo. Unplugged, none of the 13 characters comes back,
    // and the full 300 ms for each would add up to almost four seconds.
    const Bytes echo = line.send(sent, 100);
    EXPECT_EQ(echo == sent, f.echo_intact);
    const auto reply = line.receive(600);
    // The branches below use the reply without asking again. They may do so because each effect
    // they name has `replies` true in the table, apart from garble, which looks at the echo alone.
    ASSERT_EQ(reply.has_value(), f.replies);
    const std::string effect = f.effect;
    if (effect == "nak") {
        EXPECT_EQ(reply->opcode, NAK);
        EXPECT_TRUE(reply->checksum_ok);
    } else if (effect == "badsum") {
        EXPECT_EQ(reply->opcode, OPEN_1);
        EXPECT_FALSE(reply->checksum_ok);
    } else if (effect == "noise") {
        EXPECT_FALSE(reply->before.empty());
        EXPECT_TRUE(reply->checksum_ok);
    } else if (effect == "slow") {
        auto longest = std::chrono::milliseconds(0);
        // Compares neighbouring arrival times, so a pause anywhere in the reply counts, while the
        // wait before its first character does not.
        for (std::size_t i = 1; i < reply->times.size(); ++i)
            longest = std::max(
                longest, std::chrono::duration_cast<std::chrono::milliseconds>(reply->times[i] - reply->times[i - 1]));
        // Beyond the 255 steps (191 ms) a reply character may take.
        EXPECT_GE(longest.count(), 300);
    } else if (effect == "garble") {
        // Equal lengths come first: a lost character would shift the rest and make the count of
        // differences meaningless.
        ASSERT_EQ(echo.size(), sent.size());
        int differ = 0;
        for (std::size_t i = 0; i < sent.size(); ++i) differ += echo[i] != sent[i];
        EXPECT_EQ(differ, 1);
    }

    // Used up: the next request is answered as usual.
    if (effect == "off") sim.command("on tx");
    if (effect == "unplug") sim.command("plug");
    const auto next = line.exchange(open_1());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->opcode, OPEN_1);
    EXPECT_TRUE(next->checksum_ok);
    // Also catches noise that was meant for the first reply and came late.
    EXPECT_TRUE(next->before.empty());
}

const Fault faults[] = {
    {"nak", true, true, "nak"},         {"badsum", true, true, "badsum"},   {"noise", true, true, "noise"},
    {"slow", true, true, "slow"},       {"garble", false, false, "garble"}, {"off tx", true, false, "off"},
    {"unplug", false, false, "unplug"},
};

INSTANTIATE_TEST_SUITE_P(All, SimulatorFault, ::testing::ValuesIn(faults),
                         [](const auto& p) { return std::string(p.param.effect); });

TEST(Simulator, FaultCountsAreUsedUpOneRequestAtATime)
{
    Sim sim({station_path(vhf_station)});
    ASSERT_TRUE(sim.started());
    Line line(sim.slave());
    line.speed(952);
    ASSERT_EQ(sim.command("nak 2"), "ok\n");
    // Two refusals and then a normal reply: a count of 2 covers exactly the next two requests.
    for (std::uint16_t expected : {NAK, NAK, OPEN_1}) {
        const auto r = line.exchange(open_1());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->opcode, expected);
    }
    ASSERT_EQ(sim.command("badsum 3"), "ok\n");
    // Drops all three pending bad checksums before one is used; the reply that follows must be
    // good at once.
    ASSERT_EQ(sim.command("clear"), "ok\n");
    const auto r = line.exchange(open_1());
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->checksum_ok);
}

TEST(Simulator, ARefusedRequestIsNotActedOnButASpoiledReplyWas)
{
    Sim sim({station_path(vhf_station)});
    ASSERT_TRUE(sim.started());
    Line line(sim.slave());
    line.speed(952);
    const Bytes set_rate = request(SET_RATE, 2, 0, {0x00, 0x04});
    // SET_RATE is tried only after both opening requests, so a refusal below comes from the fault
    // and not from a missing step.
    ASSERT_TRUE(line.exchange(open_1()));
    ASSERT_TRUE(line.exchange(request(OPEN_2, 0, 0)));

    sim.command("nak");
    const auto refused = line.exchange(set_rate);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->opcode, NAK);
    // The status proves that the refusal changed nothing: OPEN_2 is still the last step seen, and
    // the radio still listens at 952.
    EXPECT_NE(sim.command("status").find("transmitter: on, OPEN_2 seen, listens at 952"), std::string::npos);

    // Here the radio carries out the request and only its reply is damaged. Seen from the line,
    // this and a refusal are both failures, but they leave the radio at different speeds.
    sim.command("badsum");
    const auto spoiled = line.exchange(set_rate);
    ASSERT_TRUE(spoiled);
    EXPECT_FALSE(spoiled->checksum_ok);
    // The radio did switch: a retry at 952 goes unheard, as on a real bus.
    EXPECT_FALSE(line.exchange(set_rate));
    line.speed(7680);
    // Answered at 7680, which confirms that the silence before it came from the change of speed
    // and not from a radio that had stopped.
    EXPECT_TRUE(line.exchange(open_1()));
}

TEST(Simulator, BusyBusTalksWithoutBeingAskedAndFallsQuiet)
{
    Sim sim({station_path(vhf_station)});
    ASSERT_TRUE(sim.started());
    Line line(sim.slave());
    line.speed(952);
    ASSERT_EQ(sim.command("busy 400"), "ok\n");
    // The program's quiet wait needs 35 steps (26 ms) of silence: never there.
    const Bytes heard = line.listen(300);
    EXPECT_GE(heard.size(), 20u);
    ::usleep(200000);
    // Clears what arrived during the pause; without this the old characters would count as new
    // ones.
    line.drain();
    EXPECT_TRUE(line.listen(100).empty());
}

TEST(Simulator, PacingTakesTheWireTimeOfEveryCharacter)
{
    Sim sim({"--pace", station_path(vhf_station)});
    ASSERT_TRUE(sim.started());
    Line line(sim.slave());
    line.speed(952);
    line.drain();
    // Taken after the drain, so that only the request and its reply are timed.
    const auto start = Clock::now();
    const Bytes sent = open_1();
    ASSERT_EQ(line.send(sent), sent);
    const auto reply = line.receive();
    ASSERT_TRUE(reply);
    const double ms = std::chrono::duration<double, std::milli>(reply->times.back() - start).count();
    // 13 request and 15 reply characters of 10 bits at 952 baud.
    const double wire = (13 + 15) * 10 * 1000.0 / 952;
    // The wire time is 28 * 10 * 1000 / 952, about 294 ms, so the result must lie between about
    // 279 and 441 ms. The lower bound fails if characters are not paced; the upper one leaves room
    // for scheduling.
    EXPECT_GE(ms, 0.95 * wire);
    EXPECT_LE(ms, 1.5 * wire);
}

TEST(Simulator, CommandsArriveOverTheControlSocket)
{
    const std::string path = temp_path("ctl.sock");
    Sim sim({"--control", path, station_path(vhf_station)});
    ASSERT_TRUE(sim.started()) << sim.error_output();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // Both commands go in one write, which checks that the simulator splits its input into lines
    // and answers them in order.
    const std::string cmd = "selector 3\nbogus\n";
    ASSERT_EQ(::write(fd, cmd.data(), cmd.size()), static_cast<ssize_t>(cmd.size()));
    std::string answer;
    char buffer[256];
    // A stream may deliver the answers in pieces, so reading goes on until the second one has
    // begun. A closed connection gives 0 and ends the test instead of looping.
    while (answer.find("error:") == std::string::npos) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        ASSERT_GT(n, 0);
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(answer.rfind("ok\nerror: unknown command 'bogus'", 0), 0u) << answer;
    ::close(fd);

    Line line(sim.slave());
    line.speed(9600);
    EXPECT_TRUE(line.exchange(open_1()));  // the board, at position 3
    sim.command("quit");
    EXPECT_EQ(sim.finish(), 0);
    // The socket file must be gone after a normal end, or the path would stay taken for a later
    // run.
    EXPECT_FALSE(std::filesystem::exists(path));
}

// korvalis-selector (beside the simulator in the program directory) sends
// its command to the run named by KORVALIS_SIM_CONTROL, prints the answer
// and fails when the simulator refused the command or nobody answers.
TEST(Simulator, SelectorPrintsTheAnswerAndFailsOnAnError)
{
    const std::string path = temp_path("selector.sock");
    Sim sim({"--control", path, station_path(vhf_station)});
    ASSERT_TRUE(sim.started()) << sim.error_output();
    const std::string selector = std::filesystem::path(sim_binary()).parent_path().string() + "/korvalis-selector";
    // The cases share one simulator and run in order: "3" moves the selector, the two refused
    // commands leave it there, and "status" therefore shows position 3. Moving a line can change
    // what a later one should print.
    struct Case {
        std::string control, args;
        // 0 when the command was accepted, 1 when the simulator refused it, 2 when no simulator
        // was reached.
        int status;
        const char* shown;
    } cases[] = {
        {path, "3", 0, "ok\n"},
        {path, "7", 1, "error: the position must be a number 1 to 3"},
        {path, "bogus", 1, "error: unknown command 'bogus'"},
        {path, "status", 0, "selector: position 3"},
        {path, "help", 0, "selector 1|2|3"},
        {path, "off board", 0, "ok\n"},
        {temp_path("nobody.sock"), "3", 2, "no simulator answers at"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // Error output is joined to the normal output, so `shown` may appear in either, and the
        // empty input keeps the tool from waiting on the terminal. The quotes keep paths with
        // blanks whole.
        const std::string command =
            "KORVALIS_SIM_CONTROL='" + c.control + "' '" + selector + "' " + c.args + " 2>&1 </dev/null";
        std::string output;
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char buffer[4096];
        // Reads to the end before closing, so the tool cannot block on a full pipe or be cut off
        // while it prints.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
        const int raw = ::pclose(pipe);
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), c.status) << output;
        EXPECT_NE(output.find(c.shown), std::string::npos) << output;
    }
}

TEST(Simulator, CommandsArriveOverAFifo)
{
    const std::string path = temp_path("ctl.fifo");
    // mkfifo fails if the path exists, so a leftover from an aborted run has to go first. The FIFO
    // is made here, before the simulator starts.
    std::remove(path.c_str());
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    Sim sim({"--control", path, station_path(vhf_station)});
    ASSERT_TRUE(sim.started()) << sim.error_output();
    {
        // Opening a FIFO to write waits until somebody reads it, so the simulator must be up. The
        // end of the block closes the stream and thereby sends the line.
        std::ofstream fifo(path);
        fifo << "selector 3\n";
    }
    // A FIFO carries data one way only, so the answer appears on the simulator's normal output.
    EXPECT_EQ(sim.answer(), "ok\n");
    Line line(sim.slave());
    line.speed(9600);
    EXPECT_TRUE(line.exchange(open_1()));
    std::remove(path.c_str());
}

TEST(Simulator, LinkNamesTheSlaveWhileItRuns)
{
    const std::string link = temp_path("ttyKORVALIS");
    Sim sim({"--link", link, station_path(vhf_station)});
    ASSERT_TRUE(sim.started()) << sim.error_output();
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), sim.slave());
    // Opened through the link on purpose: it has to work as a device path and not just name the
    // right target.
    Line line(link);
    line.speed(952);
    EXPECT_TRUE(line.exchange(open_1()));
    sim.command("quit");
    EXPECT_EQ(sim.finish(), 0);
    // is_symlink looks at the link itself. exists() would follow it and report false for a link
    // left behind to a device that is gone.
    EXPECT_FALSE(std::filesystem::is_symlink(link));
}

TEST(Simulator, RefusesABrokenStationFileAndDoesNotStart)
{
    const std::string path = temp_path("broken.stn");
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the simulator reads it. The bad byte is on the third line, which is the 3 in the expected
    // message.
    std::ofstream(path) << "station broken\nunit transmitter\nB600: 01 0G\n";
    Sim sim({path});
    EXPECT_FALSE(sim.started());
    // 1 is the status for a station that cannot be used; mistakes on the command line give 2.
    EXPECT_EQ(sim.finish(), 1);
    EXPECT_NE(sim.error_output().find(path + ":3: bad byte '0G'"), std::string::npos) << sim.error_output();
    std::remove(path.c_str());
}

TEST(Simulator, WarnsAboutAStationThatBreaksTheMapsButStillStarts)
{
    sim::LoadResult loaded = sim::load_station_file(station_path(vhf_station));
    ASSERT_TRUE(loaded.station);
    loaded.station->unit(sim::Role::transmitter)->write(0xB63B, 0xFF);  // no band
    const std::string path = temp_path("noband.stn");
    // An empty string means that the file was saved; otherwise the comparison shows the error
    // text.
    ASSERT_EQ(sim::save_station_file(path, *loaded.station, "test"), "");
    Sim sim({path});
    ASSERT_TRUE(sim.started());
    EXPECT_NE(sim.error_output().find("warning: " + path + ": transmitter: band byte FF names no band"),
              std::string::npos)
        << sim.error_output();
    std::remove(path.c_str());
}

TEST(Simulator, SaveKeepsWhatTheProgramWroteAndDumpShowsIt)
{
    Sim sim({station_path(vhf_station)});
    ASSERT_TRUE(sim.started());
    Line line(sim.slave());
    ASSERT_TRUE(connect(line));
    ASSERT_TRUE(line.exchange(request(WRITE_BYTE, 2, 0xB62C, {0x00, 0x14})));
    // The dump shows the new byte and its untouched neighbour B62D.
    EXPECT_EQ(sim.command("dump tx B62C 2"), "B62C: 14 00\nok\n");

    const std::string path = temp_path("saved.stn");
    EXPECT_EQ(sim.command("save " + path), "saved " + path + "\nok\n");
    const sim::LoadResult saved = sim::load_station_file(path);
    const sim::LoadResult original = sim::load_station_file(station_path(vhf_station));
    ASSERT_TRUE(saved.station) << saved.error.text();
    ASSERT_TRUE(original.station);
    EXPECT_EQ(saved.station->title, original.station->title);
    for (sim::Role role : sim::all_roles) {
        // The saved file must have the same units, no more and no fewer, before their memories can
        // be compared.
        ASSERT_EQ(bool(saved.station->unit(role)), bool(original.station->unit(role)));
        if (!original.station->unit(role)) continue;
        const sim::Memory& a = *original.station->unit(role);
        const sim::Memory& b = *saved.station->unit(role);
        int changed = 0;
        for (unsigned address = 0; address < sim::Memory::size; ++address) {
            const auto at = static_cast<std::uint16_t>(address);
            // Addresses that hold nothing must still hold nothing after saving; a file that filled
            // the gaps would read back as a different station.
            ASSERT_EQ(a.defined(at), b.defined(at)) << address;
            changed += a.read(at) != b.read(at);
        }
        // The one byte written is the only difference. Although B62C lies in the header block, the
        // checksum at B62E is not adjusted: the simulator stores what it was told and leaves
        // checksums to whoever writes.
        EXPECT_EQ(changed, role == sim::Role::transmitter ? 1 : 0);
    }
    EXPECT_EQ(saved.station->unit(sim::Role::transmitter)->read(0xB62C), 0x14);
    std::remove(path.c_str());
}

TEST(Simulator, AnIgnoredAddressAcknowledgesWritesButKeepsItsByte)
{
    Sim sim({station_path(vhf_station)});
    ASSERT_TRUE(sim.started());
    Line line(sim.slave());
    ASSERT_TRUE(connect(line));
    ASSERT_EQ(sim.command("ignore tx B62C"), "ok\n");
    // The reply is the same as for a write that worked, so only reading the byte back can show
    // that it was not stored.
    const auto acked = line.exchange(request(WRITE_BYTE, 2, 0xB62C, {0x00, 0x14}));
    ASSERT_TRUE(acked);
    EXPECT_EQ(acked->opcode, WRITE_BYTE);
    // The neighbour takes its write; the ignored byte stays as it was.
    ASSERT_TRUE(line.exchange(request(WRITE_BYTE, 2, 0xB62D, {0x00, 0x55})));
    // 20 is the sample's own byte at B62C, still there after the acknowledged write, while B62D
    // took its 55.
    EXPECT_EQ(sim.command("dump tx B62C 2"), "B62C: 20 55\nok\n");
    ASSERT_EQ(sim.command("ignore tx off"), "ok\n");
    // The same write once more, now stored, which shows that switching the setting off restores
    // normal behaviour.
    ASSERT_TRUE(line.exchange(request(WRITE_BYTE, 2, 0xB62C, {0x00, 0x14})));
    EXPECT_EQ(sim.command("dump tx B62C 1"), "B62C: 14\nok\n");
    EXPECT_NE(sim.command("ignore tx nowhere").find("error:"), std::string::npos);
}

TEST(Simulator, TraceHoldsEveryRequestAndReply)
{
    const std::string path = temp_path("bus.trace");
    std::remove(path.c_str());
    // A run before: the next one is appended after its own header.
    {
        // A complete run in its own block: it has ended before the next one opens the same trace
        // file.
        Sim earlier({"--trace", path, station_path(vhf_station)});
        ASSERT_TRUE(earlier.started());
        earlier.command("quit");
        earlier.finish();
    }
    Sim sim({"--trace", path, station_path(vhf_station)});
    ASSERT_TRUE(sim.started());
    Line line(sim.slave());
    line.speed(952);
    ASSERT_TRUE(line.exchange(open_1()));
    line.speed(9600);
    // Sent at the wrong speed on purpose, to get an entry for a request that no unit heard.
    EXPECT_FALSE(line.exchange(open_1()));
    sim.command("quit");
    // Waits for the process to end, so that the trace is complete when it is read below.
    sim.finish();
    {
        std::ifstream in(path);
        int headers = 0;
        for (std::string l; std::getline(in, l);)
            headers +=
                l.rfind("# korvalis-sim, run of 20", 0) == 0 &&
                l.find(", station " + station_path(vhf_station) + "; times in seconds from then") != std::string::npos;
        // Two headers prove that the second run added to the file; one would mean that it had
        // overwritten the first.
        EXPECT_EQ(headers, 2);
    }
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    const std::string trace = s.str();
    // The bytes in brackets are the request before it is split into characters, with the checksum
    // after the bar. The body 00 21 00 00 00 adds up to 21, and with DF that makes 100, which is 0
    // in a byte.
    EXPECT_NE(trace.find("  952 PC>tx     OPEN_1  [04 00 21 00 00 00 | DF]"), std::string::npos) << trace;
    EXPECT_NE(trace.find("  952 tx>PC     OPEN_1 ack"), std::string::npos) << trace;
    EXPECT_NE(trace.find(" 9600 PC>tx     OPEN_1  [04 00 21 00 00 00 | DF]  no answer: not heard"), std::string::npos)
        << trace;
    std::remove(path.c_str());
}

TEST(Simulator, CommandLineMistakesAreRefused)
{
    // In turn: no station at all, an unknown option, an option without its value, and two stations
    // where one is allowed.
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"--bogus", station_path(vhf_station)},
                                                 {"--link"},
                                                 {station_path(vhf_station), station_path(vhf_station)}}) {
        Sim sim(args);
        EXPECT_FALSE(sim.started());
        EXPECT_EQ(sim.finish(), 2);
        EXPECT_NE(sim.error_output().find("usage: korvalis-sim"), std::string::npos);
    }
    Sim help({"--help"});
    // The help text starts with the usage line, which the harness takes as
    // the first line of output.
    EXPECT_EQ(help.slave().rfind("usage: korvalis-sim", 0), 0u);
    // The first line has already been taken as the slave name, so this reads the rest, which has
    // to list the fault commands too.
    EXPECT_NE(help.pending_output(500).find("garble [N]"), std::string::npos);
}

}  // namespace
