#include "platform/keyboard.h"

#include <deque>
#include <functional>
#include <string>

#include "platform/clock.h"
#include "platform/host.h"
#include "platform/terminal.h"

namespace platform {
namespace {

// What has been typed and not yet read: the BIOS keyboard buffer.
std::deque<uint8_t> pending;
// Tests: keystrokes still to be typed. One is typed each time the program
// looks for a key, so a flush never swallows keys the test has not typed yet.
// An entry may instead be an action, run when the program looks for the key
// after it (a selector turned between two prompts).
struct Scripted {
    std::string chars;
    std::function<void()> action;
};
std::deque<Scripted> script;

// Moves input into the buffer, waiting at most timeout_ms (-1: no limit).
void pull(int timeout_ms) {
    check_shutdown();
    if (!terminal_active()) {
        while (!script.empty() && script.front().action) {
            const std::function<void()> action = std::move(script.front().action);
            script.pop_front();
            action();
        }
        if (!script.empty()) {
            for (char c : script.front().chars) pending.push_back(static_cast<uint8_t>(c));
            script.pop_front();
        } else if (timeout_ms < 0) {
            throw KeyboardScriptEnded();
        }
        return;
    }
    std::string chars;
    if (terminal_wait_input(timeout_ms, chars))
        for (char c : chars) pending.push_back(static_cast<uint8_t>(c));
}

}  // namespace

bool key_available() {
    if (pending.empty()) pull(0);
    return !pending.empty();
}

bool key_wait(int timeout_ms) {
    if (!pending.empty()) return true;
    if (!terminal_active()) {
        // A script that has run dry lets the time pass without a key.
        pull(0);
        if (pending.empty()) sleep_ms(timeout_ms);
        return !pending.empty();
    }
    const uint64_t deadline = host_monotonic_ms() + static_cast<uint64_t>(timeout_ms);
    while (pending.empty()) {
        const uint64_t now = host_monotonic_ms();
        if (now >= deadline) break;
        pull(static_cast<int>(deadline - now));
    }
    return !pending.empty();
}

uint8_t key_read_char() {
    while (pending.empty()) pull(-1);
    const uint8_t c = pending.front();
    pending.pop_front();
    return c;
}

void key_flush() {
    if (terminal_active()) pull(0);
    for (int strokes = 0; strokes < 15 && !pending.empty(); ++strokes) {
        const bool extended = pending.front() == 0;
        pending.pop_front();
        if (extended && !pending.empty()) pending.pop_front();
    }
}

void key_push(std::string_view dos_chars) {
    for (size_t i = 0; i < dos_chars.size(); ++i) {
        const size_t len = (dos_chars[i] == '\0' && i + 1 < dos_chars.size()) ? 2 : 1;
        script.push_back({std::string(dos_chars.substr(i, len)), {}});
        i += len - 1;
    }
}

void key_push_action(std::function<void()> action) { script.push_back({{}, std::move(action)}); }

void key_clear() {
    pending.clear();
    script.clear();
}

}  // namespace platform
