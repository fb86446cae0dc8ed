/*
 * Checks how raw keystrokes become the program's key codes. A table drives translate_key through
 * its menu and editor variants; the other tests push keystrokes and call read_key, which flushes
 * typed-ahead keys, beeps at refused ones and reads on until a key is accepted. The keyboard queue
 * is shared state, so these tests start from a reset.
 */
#include <gtest/gtest.h>

#include "screen_test_support.h"

namespace {

using namespace ui;
using test::ext;
using test::fkey;

// The expected codes are ints so that -1 can mark a refused key beside the unsigned byte codes.
struct KeyCase {
    bool extended;
    uint8_t code;
    int menu;    // expected code in the menu variant, -1 refused
    int editor;  // expected code in the editor variant, -1 refused
};

// The variants differ in one row only: End, 0x4F, is refused in menus and accepted by the editor.
// Several raw codes may share a result, as 0x48 and 0xA0 do for up.
constexpr KeyCase kKeyTable[] = {
    {true, 0x48, KEY_UP, KEY_UP},
    {true, 0xA0, KEY_UP, KEY_UP},
    {true, 0x50, KEY_DOWN, KEY_DOWN},
    {true, 0xA4, KEY_DOWN, KEY_DOWN},
    {true, 0x4D, KEY_RIGHT, KEY_RIGHT},
    {true, 0x4B, KEY_LEFT, KEY_LEFT},
    {true, 0x54, KEY_SHIFT_F1, KEY_SHIFT_F1},
    {true, 0x3B, KEY_F1, KEY_F1},
    {true, 0x3C, KEY_F2, KEY_F2},
    {true, 0x40, KEY_F6, KEY_F6},
    {true, 0x44, KEY_F10, KEY_F10},
    {true, 0x0F, KEY_BACKTAB, KEY_BACKTAB},
    {true, 0x1B, KEY_ESC, KEY_ESC},
    {true, 0x47, KEY_HOME, KEY_HOME},
    {true, 0x49, KEY_PGUP, KEY_PGUP},
    {true, 0x51, KEY_PGDN, KEY_PGDN},
    {true, 0x4F, -1, KEY_END},
    {true, 0x52, -1, -1},  // Ins
    {true, 0x53, -1, -1},  // Del
    {true, 0x55, -1, -1},  // Shift-F2
    {true, 0x85, -1, -1},  // F11
    {true, 0x1E, -1, -1},  // Alt-A
    {false, '\r', KEY_ENTER, KEY_ENTER},
    {false, '\t', KEY_TAB, KEY_TAB},
    {false, 0x1B, KEY_ESC, KEY_ESC},
    {false, 0x03, KEY_ESC, KEY_ESC},  // Ctrl-C as Esc
    {false, '2', KEY_TWO, KEY_TWO},
    {false, '8', KEY_EIGHT, KEY_EIGHT},
    {false, '4', -1, -1},
    {false, '6', -1, -1},
    {false, 'a', -1, -1},
    {false, 'Z', -1, -1},
    {false, '\b', -1, -1},
    {false, ' ', -1, -1},
};

TEST(KeyTranslation, EveryKeyHasItsCodeOrIsRefused) {
    for (const KeyCase& c : kKeyTable) {
        for (const auto& [variant, expected] :
             {std::pair{KeyVariant::Menu, c.menu}, std::pair{KeyVariant::Editor, c.editor}}) {
            const auto key = translate_key(c.extended, c.code, variant);
            if (expected < 0)
                EXPECT_FALSE(key.has_value()) << (c.extended ? "ext " : "") << int(c.code);
            else
                EXPECT_EQ(key, std::optional<uint8_t>(static_cast<uint8_t>(expected)))
                    << (c.extended ? "ext " : "") << int(c.code);
        }
    }
}

TEST(KeyTranslation, LettersAreUpperCasedBeforeTranslation) {
    EXPECT_EQ(upcase('a'), 'A');
    EXPECT_EQ(upcase('z'), 'Z');
    // The brace directly follows z in ASCII, so it catches a range check that goes one too far.
    EXPECT_EQ(upcase('{'), '{');
    EXPECT_EQ(upcase('1'), '1');
}

class ReadKeyTest : public ::testing::Test {
protected:
    void SetUp() override { test::reset_program_state(); }
};

TEST_F(ReadKeyTest, RefusedKeysBeepAndTheNextKeyIsRead) {
    // The letter, Ins and End are refused with a beep each before F3 is taken. End is among them
    // because read_key uses the menu variant by default.
    platform::key_push("x" + ext(0x52) + ext(0x4F) + fkey(3));
    const int beeps = beep_count();
    EXPECT_EQ(read_key(), KEY_F3);
    EXPECT_EQ(beep_count() - beeps, 3);
}

TEST_F(ReadKeyTest, EditorVariantTakesEnd) {
    platform::key_push(ext(0x4F));
    EXPECT_EQ(read_key(KeyVariant::Editor), KEY_END);
}

TEST_F(ReadKeyTest, TypedAheadKeysAreFlushedFirst) {
    platform::key_push(fkey(2));
    // Asking for a key here makes F2 count as typed ahead; keys pushed without that step reach
    // read_key, as in the tests above.
    ASSERT_TRUE(platform::key_available());  // typed before the program asks
    platform::key_push(fkey(5));
    EXPECT_EQ(read_key(), KEY_F5);
}

TEST_F(ReadKeyTest, FlushTakesAtMostFifteenKeystrokes) {
    for (int i = 0; i < 17; ++i) {
        // Letters and F1 alternate, so keystrokes of one and of two bytes are mixed and the limit
        // has to count keystrokes, not bytes.
        platform::key_push(i % 2 ? fkey(1) : "a");
        ASSERT_TRUE(platform::key_available());
    }
    flush_keyboard();
    // Keystrokes 16 and 17 stay.
    EXPECT_EQ(platform::key_read_char(), 0);
    // Indexes 0 to 14 are flushed. Index 15 is an F1, read as 0 and then its scan code, and index
    // 16 is the letter.
    EXPECT_EQ(platform::key_read_char(), 0x3B);
    EXPECT_EQ(platform::key_read_char(), 'a');
}

}  // namespace
