// SDL events turned into the show window's events, in the order a Windows
// window procedure would receive the corresponding messages.
#pragma once

#include <SDL.h>

#include <deque>

#include "platform/platform.h"
#include "platform/sdl/sdl_keymap.h"

inline PlatformEvent MakePlatformEvent(EventType type, uint32_t key = 0) {
  PlatformEvent event;
  event.type = type;
  event.key = key;
  return event;
}

inline void TranslateSdlKey(const SDL_KeyboardEvent& key, bool down, std::deque<PlatformEvent>& out) {
  const uint32_t virtualKey = VirtualKeyFromSdl(key.keysym.sym);
  if (virtualKey == 0 || IsSystemKey(virtualKey, key.keysym.mod)) return;
  out.push_back(MakePlatformEvent(down ? EventType::KeyDown : EventType::KeyUp, virtualKey));
  // Text input carries no control characters; Windows sends these with the key.
  const uint32_t control = ControlCharacterOfKey(virtualKey);
  if (down && control != 0) out.push_back(MakePlatformEvent(EventType::Char, control));
}

// window: the show window, whose drawable size a size change reports; without
// one the size in the event is taken.
inline void TranslateSdlWindowEvent(const SDL_WindowEvent& change, SDL_Window* window,
                                    std::deque<PlatformEvent>& out) {
  switch (change.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_RESTORED: {
      PlatformEvent event = MakePlatformEvent(EventType::Minimised);
      event.minimised = change.event == SDL_WINDOWEVENT_MINIMIZED;
      out.push_back(event);
      break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      PlatformEvent event = MakePlatformEvent(EventType::Resized);
      event.width = change.data1;
      event.height = change.data2;
      if (window) SDL_GL_GetDrawableSize(window, &event.width, &event.height);
      out.push_back(event);
      break;
    }
    case SDL_WINDOWEVENT_CLOSE:
      out.push_back(MakePlatformEvent(EventType::CloseRequest));
      break;
    default:
      break;
  }
}

// modifiers: the keyboard's modifier state when the event is taken.
inline void TranslateSdlEvent(const SDL_Event& event, SDL_Window* window, uint16_t modifiers,
                              std::deque<PlatformEvent>& out) {
  switch (event.type) {
    case SDL_KEYDOWN:
      TranslateSdlKey(event.key, true, out);
      break;
    case SDL_KEYUP:
      TranslateSdlKey(event.key, false, out);
      break;
    case SDL_TEXTINPUT:
      // With Alt held Windows sends system characters, which the show never sees.
      if ((modifiers & KMOD_ALT) != 0) break;
      for (uint32_t character : CharactersFromUtf8(event.text.text)) {
        out.push_back(MakePlatformEvent(EventType::Char, character));
      }
      break;
    case SDL_WINDOWEVENT:
      TranslateSdlWindowEvent(event.window, window, out);
      break;
    default:
      break;  // SDL_QUIT follows a close request, which is reported already
  }
}
