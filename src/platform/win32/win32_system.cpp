// Time and console for the win32 backend: the C runtime's process clock (wall
// time since start on Windows), Sleep, and the console the show was started from.
#include <cstdio>
#include <ctime>

#include "platform/platform.h"
#include "platform/win32/win32_api.h"

uint32_t ProcessClockMs() {
  static_assert(CLOCKS_PER_SEC == 1000, "the Windows runtime's clock counts milliseconds");
  return static_cast<uint32_t>(std::clock());
}

void SleepMs(uint32_t milliseconds) { Sleep(milliseconds); }

// The console window is found by its title before the title changes. Started
// without a console window (or with an untitled one) there is nothing to hide.
void HideConsole(const char* newTitle) {
  char title[256] = {};
  HWND console = nullptr;
  if (GetConsoleTitleA(title, sizeof(title)) > 0 && title[0] != '\0') console = FindWindowA(nullptr, title);
  SetConsoleTitleA(newTitle ? newTitle : "");
  if (!console) return;
  MoveWindow(console, 5, 5, 640, 480, TRUE);
  ShowWindow(console, SW_HIDE);
}

void ConsoleWrite(const char* text) {
  if (!text) return;
  std::fputs(text, stdout);
  std::fflush(stdout);
}
