// What every backend's keyboard shares with Windows: system keys, the control
// characters sent with key-downs, and text as 8-bit character codes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

constexpr uint32_t kKeyF10 = 0x79;

// Keys that Windows delivers as system keys (Alt, F10, anything with Alt held):
// they go to the window manager's menu handling, never to the show's key table.
inline bool IsSystemKeyOrAlt(uint32_t virtualKey, bool altHeld) {
  return virtualKey == kKeyMenu || virtualKey == kKeyF10 || altHeld;
}

// The character Windows sends with a key-down when text input has none of its own.
inline uint32_t ControlCharacterOfKey(uint32_t virtualKey) {
  switch (virtualKey) {
    case kKeyEscape: case kKeyReturn: case kKeyBackspace: case kKeyTab: return virtualKey;
    default: return 0;
  }
}

// Character codes of UTF-8 text, as an 8-bit window would get them: code points
// up to 0xFF pass as they are, others and broken sequences are dropped.
inline std::vector<uint32_t> CharactersFromUtf8(const char* text) {
  std::vector<uint32_t> characters;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  while (*bytes) {
    const unsigned char lead = *bytes;
    int continuation = 0;
    uint32_t codePoint = lead;
    if (lead >= 0xF8) {
      ++bytes;  // no such lead byte
      continue;
    }
    if (lead >= 0xF0) {
      continuation = 3;
      codePoint = lead & 0x07;
    } else if (lead >= 0xE0) {
      continuation = 2;
      codePoint = lead & 0x0F;
    } else if (lead >= 0xC0) {
      continuation = 1;
      codePoint = lead & 0x1F;
    } else if (lead >= 0x80) {
      ++bytes;  // a stray continuation byte
      continue;
    }
    ++bytes;
    bool complete = true;
    for (int i = 0; i < continuation; ++i) {
      if ((*bytes & 0xC0) != 0x80) {
        complete = false;
        break;
      }
      codePoint = (codePoint << 6) | (*bytes & 0x3F);
      ++bytes;
    }
    // Overlong forms (such as C0 80 for a zero) are refused, as decoders must.
    const bool overlong = continuation > 0 && codePoint < 0x80;
    if (complete && !overlong && codePoint <= 0xFF) characters.push_back(codePoint);
  }
  return characters;
}
