// Time and console for the sdl backend: wall-clock milliseconds since start,
// real sleeps, and standard output (there is no console window to hide).
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/platform.h"

namespace {

// Taken during static initialisation, before the show starts.
const auto processStart = std::chrono::steady_clock::now();

}  // namespace

uint32_t ProcessClockMs() {
  const auto elapsed = std::chrono::steady_clock::now() - processStart;
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void SleepMs(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// A Linux terminal has no window of its own to hide, so there is nothing to do.
void HideConsole(const char*) {}

void ConsoleWrite(const char* text) {
  if (!text) return;
  std::fputs(text, stdout);
  std::fflush(stdout);
}
