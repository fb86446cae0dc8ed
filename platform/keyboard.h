// The DOS keyboard: a stream of characters, an extended key arriving as a 0
// followed by its scan code. Fed by the terminal, or by a script in tests.
#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string_view>

namespace platform {

// True when a character is waiting (does not wait).
bool key_available();
// Waits until a character is available and takes it.
uint8_t key_read_char();
// Waits up to timeout_ms for a character; true when one is available.
bool key_wait(int timeout_ms);
// Takes up to 15 waiting keystrokes (an extended key counts as one) out of
// the keyboard, whole terminal sequences included.
void key_flush();

// Tests: queue DOS characters as if typed. Without a terminal, a wait on an
// empty queue throws KeyboardScriptEnded instead of waiting for ever.
void key_push(std::string_view dos_chars);
void key_clear();
// Tests: an action in the script, run when the program looks for the key
// queued after it.
void key_push_action(std::function<void()> action);
struct KeyboardScriptEnded : std::runtime_error {
    KeyboardScriptEnded() : std::runtime_error("keyboard script ended") {}
};

// DOS scan codes of the extended keys the program knows.
namespace scan {
constexpr uint8_t kBackTab = 0x0F;
constexpr uint8_t kF1 = 0x3B;  // F2..F10 follow up to 0x44
constexpr uint8_t kHome = 0x47;
constexpr uint8_t kUp = 0x48;
constexpr uint8_t kPgUp = 0x49;
constexpr uint8_t kLeft = 0x4B;
constexpr uint8_t kRight = 0x4D;
constexpr uint8_t kEnd = 0x4F;
constexpr uint8_t kDown = 0x50;
constexpr uint8_t kPgDn = 0x51;
constexpr uint8_t kIns = 0x52;
constexpr uint8_t kDel = 0x53;
constexpr uint8_t kShiftF1 = 0x54;
}  // namespace scan

}  // namespace platform
