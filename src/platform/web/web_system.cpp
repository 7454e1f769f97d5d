// Time and console in the browser: wall-clock milliseconds since start, sleeps
// that never hold up the page, and the browser's console.
#include <emscripten.h>
#include <emscripten/threading.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/platform.h"

namespace {

const auto processStart = std::chrono::steady_clock::now();

}  // namespace

uint32_t ProcessClockMs() {
  const auto elapsed = std::chrono::steady_clock::now() - processStart;
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

// The page's thread may not block: its frames are paced by the wait for the
// browser's next frame in SwapShowBuffers, so its sleeps return at once. The
// music thread is a real thread and sleeps for real.
void SleepMs(uint32_t milliseconds) {
  if (emscripten_is_main_browser_thread()) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The page has no console window to rename or hide.
void HideConsole(const char*) {}

void ConsoleWrite(const char* text) {
  if (!text) return;
  std::fputs(text, stdout);
  std::fflush(stdout);
}
