// Browser keyboard events as a Windows window procedure would see them.
#include "platform/web/web_keymap.h"

#include <gtest/gtest.h>

namespace {

// Pairs a DOM KeyboardEvent code string with the Windows virtual-key code that the show's keyboard
// handling expects for that physical key.
struct CodeCase {
  const char* code;
  uint32_t virtualKey;
};

// The expected codes follow the Windows virtual-key table. Letters give their uppercase ASCII
// value (KeyA is 0x41), digits give '0' to '9', and F1 to F12 give 0x70 to 0x7B. Numpad digits
// give 0x60 to 0x69. Both Enter keys give 0x0D, and left and right modifiers fold into the one
// generic Shift, Control or Alt code.
TEST(WebKeymap, KeysGetTheirWindowsCodesFromThePhysicalKey) {
  const CodeCase cases[] = {
      {.code = "Escape", .virtualKey = 0x1B},     {.code = "F1", .virtualKey = 0x70},
      {.code = "F3", .virtualKey = 0x72},         {.code = "F9", .virtualKey = 0x78},
      {.code = "F10", .virtualKey = 0x79},        {.code = "F12", .virtualKey = 0x7B},
      {.code = "ArrowUp", .virtualKey = 0x26},    {.code = "ArrowDown", .virtualKey = 0x28},
      {.code = "KeyA", .virtualKey = 0x41},       {.code = "KeyM", .virtualKey = 0x4D},
      {.code = "KeyZ", .virtualKey = 0x5A},       {.code = "Digit0", .virtualKey = 0x30},
      {.code = "Digit9", .virtualKey = 0x39},     {.code = "Numpad0", .virtualKey = 0x60},
      {.code = "Numpad9", .virtualKey = 0x69},    {.code = "NumpadSubtract", .virtualKey = 0x6D},
      {.code = "NumpadEnter", .virtualKey = 0x0D}, {.code = "Enter", .virtualKey = 0x0D},
      {.code = "Backspace", .virtualKey = 0x08},  {.code = "Tab", .virtualKey = 0x09},
      {.code = "Space", .virtualKey = 0x20},      {.code = "ShiftRight", .virtualKey = 0x10},
      {.code = "ControlLeft", .virtualKey = 0x11}, {.code = "AltRight", .virtualKey = 0x12},
      {.code = "Minus", .virtualKey = 0xBD},      {.code = "Delete", .virtualKey = 0x2E},
  };
  // Streaming the code string names the failing case, since one test covers every entry.
  for (const CodeCase& c : cases) EXPECT_EQ(VirtualKeyFromDomCode(c.code), c.virtualKey) << c.code;
}

// These strings sit next to the recognised families: "Key" with no letter, two letters, a
// lowercase letter, F0 and F13 outside F1 to F12, and trailing junk. Keys with no mapping at all
// are here too, and each of them must give 0 rather than some partial match.
TEST(WebKeymap, KeysWithoutACodeGiveZero) {
  for (const char* code : {"", "Key", "KeyAA", "Keya", "F0", "F13", "F1x", "Digit", "AudioVolumeMute", "Fn"}) {
    EXPECT_EQ(VirtualKeyFromDomCode(code), 0u) << code;
  }
}

// key is the DOM key text in UTF-8 and may be null. character is what WM_CHAR would carry, with 0
// meaning no character.
struct CharacterCase {
  const char* name;
  const char* key;
  uint32_t virtualKey;
  bool ctrlOrMeta;
  uint32_t character;
};

// A character up to 0xFF types its own code point, so the two UTF-8 bytes C3 A4 give 0xE4, while a
// three-byte character above 0xFF gives 0. Named keys give 0, except Escape, Enter and Backspace,
// which type their control codes. Ctrl or Meta suppresses the character, and so do "Dead" and a
// null key.
TEST(WebKeymap, KeyDownsTypeTheCharactersWindowsWouldSend) {
  const CharacterCase cases[] = {
      {.name = "small letter", .key = "v", .virtualKey = 0x56, .ctrlOrMeta = false, .character = 'v'},
      {.name = "capital letter", .key = "V", .virtualKey = 0x56, .ctrlOrMeta = false, .character = 'V'},
      {.name = "Latin-1 letter", .key = "\xC3\xA4", .virtualKey = 0xDE, .ctrlOrMeta = false, .character = 0xE4},
      {.name = "beyond 8 bits", .key = "\xE2\x82\xAC", .virtualKey = 0x45, .ctrlOrMeta = false, .character = 0},
      {.name = "named key", .key = "F3", .virtualKey = 0x72, .ctrlOrMeta = false, .character = 0},
      {.name = "Escape", .key = "Escape", .virtualKey = 0x1B, .ctrlOrMeta = false, .character = 0x1B},
      {.name = "Enter", .key = "Enter", .virtualKey = 0x0D, .ctrlOrMeta = false, .character = 0x0D},
      {.name = "Backspace", .key = "Backspace", .virtualKey = 0x08, .ctrlOrMeta = false, .character = 0x08},
      {.name = "space", .key = " ", .virtualKey = 0x20, .ctrlOrMeta = false, .character = ' '},
      {.name = "shortcut", .key = "c", .virtualKey = 0x43, .ctrlOrMeta = true, .character = 0},
      {.name = "dead key", .key = "Dead", .virtualKey = 0xDE, .ctrlOrMeta = false, .character = 0},
      {.name = "no text", .key = nullptr, .virtualKey = 0x41, .ctrlOrMeta = false, .character = 0},
  };
  for (const CharacterCase& c : cases) {
    EXPECT_EQ(CharacterOfDomKey(c.key, c.virtualKey, c.ctrlOrMeta), c.character) << c.name;
  }
}

// The keys the show uses are claimed by the page even without Ctrl. F5, F11, F12 and code 0 stay
// with the browser, and with Ctrl held, R (0x52) is left to the browser as well.
TEST(WebKeymap, ThePageKeepsTheShowsKeysButLeavesTheBrowsersOwn) {
  for (uint32_t key : {0x70u, 0x72u, 0x26u, 0x28u, 0x20u, 0x08u, 0x09u, 0x4Du}) {
    EXPECT_TRUE(PageKeepsKey(key, false)) << key;
  }
  for (uint32_t key : {0x74u, 0x7Au, 0x7Bu, 0u}) EXPECT_FALSE(PageKeepsKey(key, false)) << key;
  EXPECT_FALSE(PageKeepsKey(0x52, true)) << "Ctrl+R reloads";
}

}  // namespace
