// Time and console in the browser: wall-clock milliseconds since start, sleeps
// that never hold up the page, and the browser's console.
#include <emscripten/threading.h>

#include <chrono>
#include <thread>

#include "platform/platform.h"
#include "platform/real_clock.h"

uint32_t ProcessClockMs() { return RealClockMsSinceStart(); }

// The page's thread may not block: its frames are paced by the wait for the
// browser's next frame in SwapShowBuffers, so its sleeps return at once. The
// music thread is a real thread and sleeps for real.
void SleepMs(uint32_t milliseconds) {
  if (emscripten_is_main_browser_thread()) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The page has no console window to rename or hide.
void HideConsole(const char*) {}

// Standard output goes to the browser's console.
void ConsoleWrite(const char* text) { WriteToStandardOutput(text); }
