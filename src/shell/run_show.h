// The show's spine: start-up, the message and frame loop, and the window procedure.
#pragma once

#include <cstdint>

// Window messages as the window procedure knows them; the loop turns each
// platform event into one of these.
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;

constexpr uintptr_t SC_CLOSE = 0xF060;
constexpr uintptr_t WA_ACTIVE = 1;

struct PlatformEvent;

// The pause after every frame. On the headless backend's virtual clock this makes
// the show exactly 62.5 frames a second, which is what a capture records.
constexpr uint32_t kFrameSleepMs = 16;

struct WindowMessage {
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

// The message a platform event stands for (a close request is a system command).
WindowMessage TranslateEvent(const PlatformEvent& event);

// Keeps the key table and acts at once on F3, Up, Down and the typed code.
// Returns 0 for every message it handles.
intptr_t ShowWindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam);

// Start-up, the loop until Escape, and the clean-up. 0 when the window cannot be
// opened, otherwise the wParam of the last message read.
int RunShow();
