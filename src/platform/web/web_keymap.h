// Browser keyboard events turned into what a Windows window procedure would
// see: virtual-key codes from the physical key (KeyboardEvent.code), characters
// from the text the key produced (KeyboardEvent.key).
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/key_text.h"
#include "platform/platform.h"

// The virtual-key code of a KeyboardEvent.code, or 0 for keys the show has no code for.
inline uint32_t VirtualKeyFromDomCode(std::string_view code) {
  auto numbered = [&code](std::string_view prefix, char first, char last, uint32_t base) -> uint32_t {
    if (code.size() != prefix.size() + 1 || code.substr(0, prefix.size()) != prefix) return 0;
    const char c = code.back();
    return c >= first && c <= last ? base + static_cast<uint32_t>(c - first) : 0;
  };
  if (uint32_t key = numbered("Key", 'A', 'Z', 0x41)) return key;
  if (uint32_t key = numbered("Digit", '0', '9', 0x30)) return key;
  if (uint32_t key = numbered("Numpad", '0', '9', 0x60)) return key;
  if (uint32_t key = numbered("F", '1', '9', kKeyF1)) return key;
  if (code == "F10") return 0x79;
  if (code == "F11") return 0x7A;
  if (code == "F12") return 0x7B;
  struct Named {
    std::string_view code;
    uint32_t key;
  };
  static constexpr Named kNamed[] = {
      {"Backspace", kKeyBackspace}, {"Tab", kKeyTab},          {"Enter", kKeyReturn},
      {"NumpadEnter", kKeyReturn},  {"ShiftLeft", kKeyShift},  {"ShiftRight", kKeyShift},
      {"ControlLeft", kKeyControl}, {"ControlRight", kKeyControl}, {"AltLeft", kKeyMenu},
      {"AltRight", kKeyMenu},       {"Pause", 0x13},           {"CapsLock", 0x14},
      {"Escape", kKeyEscape},       {"Space", kKeySpace},      {"PageUp", 0x21},
      {"PageDown", 0x22},           {"End", 0x23},             {"Home", 0x24},
      {"ArrowLeft", kKeyLeft},      {"ArrowUp", kKeyUp},       {"ArrowRight", kKeyRight},
      {"ArrowDown", kKeyDown},      {"PrintScreen", 0x2C},     {"Insert", 0x2D},
      {"Delete", 0x2E},             {"NumpadMultiply", 0x6A},  {"NumpadAdd", 0x6B},
      {"NumpadSubtract", kKeySubtract}, {"NumpadDecimal", 0x6E}, {"NumpadDivide", 0x6F},
      {"NumLock", 0x90},            {"ScrollLock", 0x91},      {"Semicolon", 0xBA},
      {"Equal", 0xBB},              {"Comma", 0xBC},           {"Minus", 0xBD},
      {"Period", 0xBE},             {"Slash", 0xBF},           {"Backquote", 0xC0},
      {"BracketLeft", 0xDB},        {"Backslash", 0xDC},       {"BracketRight", 0xDD},
      {"Quote", 0xDE},
  };
  for (const Named& named : kNamed) {
    if (named.code == code) return named.key;
  }
  return 0;
}

// The character a key-down types, as WM_CHAR would carry it: the key's own
// text when that is a single character up to 0xFF, else the control character
// Windows sends with Escape, Return, Backspace and Tab; 0 for none.
// Ctrl or Meta held makes a shortcut, not text.
inline uint32_t CharacterOfDomKey(const char* key, uint32_t virtualKey, bool ctrlOrMeta) {
  if (const uint32_t control = ControlCharacterOfKey(virtualKey)) return control;
  if (ctrlOrMeta || key == nullptr || std::strlen(key) > 4) return 0;
  const std::vector<uint32_t> characters = CharactersFromUtf8(key);
  return characters.size() == 1 ? characters.front() : 0;
}

// Whether the page keeps the browser from acting on a key (F1 help, F3 find,
// arrows scrolling, Backspace, Tab focus, Space). Reloading, the browser's
// full screen, its developer tools and anything with Ctrl or Meta stay the browser's.
inline bool PageKeepsKey(uint32_t virtualKey, bool ctrlOrMeta) {
  if (virtualKey == 0 || ctrlOrMeta) return false;
  return virtualKey != 0x74 && virtualKey != 0x7A && virtualKey != 0x7B;  // F5, F11, F12
}
