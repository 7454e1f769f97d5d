// SDL keys and text as a Windows window procedure would see them.
#include "platform/sdl/sdl_keymap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An SDL key and the Windows virtual-key code expected for it.
struct KeyCase {
  SDL_Keycode key;
  uint32_t virtualKey;
};

TEST(SdlKeymap, KeysTheShowUsesGetTheirWindowsCodes) {
  // Left and right shift map to one code, and keypad Enter to the same code as Return.
  const KeyCase cases[] = {
      {.key = SDLK_ESCAPE, .virtualKey = 0x1B}, {.key = SDLK_F1, .virtualKey = 0x70},
      {.key = SDLK_F3, .virtualKey = 0x72},     {.key = SDLK_F12, .virtualKey = 0x7B},
      {.key = SDLK_UP, .virtualKey = 0x26},     {.key = SDLK_DOWN, .virtualKey = 0x28},
      {.key = SDLK_LEFT, .virtualKey = 0x25},   {.key = SDLK_RIGHT, .virtualKey = 0x27},
      {.key = SDLK_m, .virtualKey = 0x4D},      {.key = SDLK_a, .virtualKey = 0x41},
      {.key = SDLK_z, .virtualKey = 0x5A},      {.key = SDLK_0, .virtualKey = 0x30},
      {.key = SDLK_9, .virtualKey = 0x39},      {.key = SDLK_KP_MINUS, .virtualKey = 0x6D},
      {.key = SDLK_KP_0, .virtualKey = 0x60},   {.key = SDLK_KP_1, .virtualKey = 0x61},
      {.key = SDLK_KP_9, .virtualKey = 0x69},   {.key = SDLK_KP_ENTER, .virtualKey = 0x0D},
      {.key = SDLK_RETURN, .virtualKey = 0x0D}, {.key = SDLK_BACKSPACE, .virtualKey = 0x08},
      {.key = SDLK_TAB, .virtualKey = 0x09},    {.key = SDLK_SPACE, .virtualKey = 0x20},
      {.key = SDLK_LSHIFT, .virtualKey = 0x10}, {.key = SDLK_RSHIFT, .virtualKey = 0x10},
      {.key = SDLK_LCTRL, .virtualKey = 0x11},  {.key = SDLK_RALT, .virtualKey = 0x12},
      {.key = SDLK_MINUS, .virtualKey = 0xBD},  {.key = SDLK_DELETE, .virtualKey = 0x2E},
  };
  // SDL_GetKeyName in the message names the failing key.
  for (const KeyCase& c : cases) {
    EXPECT_EQ(VirtualKeyFromSdl(c.key), c.virtualKey) << SDL_GetKeyName(c.key);
  }
}

TEST(SdlKeymap, KeysWithoutACodeGiveZero) {
  // Keys with no mapping return 0.
  for (SDL_Keycode key : {SDLK_UNKNOWN, SDLK_F13, SDLK_MUTE, SDLK_AUDIONEXT}) {
    EXPECT_EQ(VirtualKeyFromSdl(key), 0u) << key;
  }
}

struct SystemKeyCase {
  uint32_t virtualKey;
  uint16_t modifiers;
  bool system;
};

// Alt, F10 and anything pressed with Alt held reach a Windows program as system
// keys, which the show never sees as key presses (Alt+F4 among them).
TEST(SdlKeymap, AltAndF10AreSystemKeys) {
  // Alt held makes a key a system key; Shift, or Ctrl together with NumLock, does not.
  const SystemKeyCase cases[] = {
      {.virtualKey = kKeyMenu, .modifiers = KMOD_NONE, .system = true},
      {.virtualKey = 0x79, .modifiers = KMOD_NONE, .system = true},
      {.virtualKey = 0x73, .modifiers = KMOD_LALT, .system = true},
      {.virtualKey = kKeyLetterM, .modifiers = KMOD_RALT, .system = true},
      {.virtualKey = kKeyEscape, .modifiers = KMOD_NONE, .system = false},
      {.virtualKey = kKeyF1, .modifiers = KMOD_LSHIFT, .system = false},
      {.virtualKey = kKeyLetterM, .modifiers = KMOD_CTRL | KMOD_NUM, .system = false},
  };
  for (const SystemKeyCase& c : cases) {
    EXPECT_EQ(IsSystemKey(c.virtualKey, c.modifiers), c.system) << c.virtualKey << " " << c.modifiers;
  }
}

TEST(SdlKeymap, OnlyEscapeReturnBackspaceAndTabSendAControlCharacter) {
  // Every code from 0 to 255 is tried: the four listed return themselves and all others return 0.
  for (uint32_t key = 0; key < 256; ++key) {
    const bool sends = key == 0x1B || key == 0x0D || key == 0x08 || key == 0x09;
    EXPECT_EQ(ControlCharacterOfKey(key), sends ? key : 0u) << key;
  }
}

struct TextCase {
  const char* name;
  std::string text;
  std::vector<uint32_t> characters;
};

// Each case maps UTF-8 text to one code per accepted character; malformed, overlong, truncated or
// out-of-range sequences vanish while the characters around them stay, and empty text gives an
// empty list.
TEST(SdlKeymap, TextBecomesEightBitCharacterCodes) {
  const TextCase cases[] = {
      {.name = "ascii", .text = "vexil", .characters = {'v', 'e', 'x', 'i', 'l'}},
      {.name = "latin1", .text = "\xC3\xA9\xC3\xBF", .characters = {0xE9, 0xFF}},
      {.name = "beyond 8 bits dropped", .text = "a\xE2\x82\xAC" "b", .characters = {'a', 'b'}},
      {.name = "four-byte dropped", .text = "\xF0\x9F\x98\x80x", .characters = {'x'}},
      {.name = "overlong zero dropped", .text = "\xC0\x80q", .characters = {'q'}},
      {.name = "overlong ascii dropped", .text = "\xC1\xB6q", .characters = {'q'}},
      {.name = "stray continuation", .text = "\x80z", .characters = {'z'}},
      {.name = "invalid lead", .text = "\xF8\xFFk", .characters = {'k'}},
      {.name = "truncated at end", .text = "m\xC3", .characters = {'m'}},
      {.name = "truncated before ascii", .text = "\xC3p", .characters = {'p'}},
      {.name = "empty", .text = "", .characters = {}},
  };
  for (const TextCase& c : cases) {
    // c_str passes the text as a null-terminated string.
    EXPECT_EQ(CharactersFromUtf8(c.text.c_str()), c.characters) << c.name;
  }
}

}  // namespace
