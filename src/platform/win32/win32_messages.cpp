// Window messages to events: keys and characters as Windows numbers them,
// the minimised state, the client size, close requests and system commands.
#include "platform/win32/win32_messages.h"

namespace {

PlatformEvent EventOf(EventType type, uint32_t key = 0) {
  PlatformEvent event;
  event.type = type;
  event.key = key;
  return event;
}

}  // namespace

bool TranslateWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, std::deque<PlatformEvent>& out) {
  switch (message) {
    case WM_KEYDOWN:
      out.push_back(EventOf(EventType::KeyDown, static_cast<uint32_t>(wParam)));
      return true;
    case WM_KEYUP:
      out.push_back(EventOf(EventType::KeyUp, static_cast<uint32_t>(wParam)));
      return true;
    case WM_CHAR:
      out.push_back(EventOf(EventType::Char, static_cast<uint32_t>(wParam)));
      return true;
    case WM_SIZE: {
      PlatformEvent event = EventOf(EventType::Resized);
      event.width = LOWORD(lParam);
      event.height = HIWORD(lParam);
      out.push_back(event);
      return true;
    }
    case WM_ACTIVATE: {
      // Only the minimised state counts: losing the focus keeps the show drawing.
      PlatformEvent event = EventOf(EventType::Minimised);
      event.minimised = HIWORD(wParam) != 0;
      out.push_back(event);
      return true;
    }
    case WM_CLOSE:
      out.push_back(EventOf(EventType::CloseRequest));
      return true;
    case WM_SYSCOMMAND:
      out.push_back(EventOf(EventType::SystemCommand));
      return true;
    default:
      return false;
  }
}
