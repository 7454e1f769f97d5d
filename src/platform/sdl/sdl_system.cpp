// Time and console for the sdl backend: wall-clock milliseconds since start,
// real sleeps, and standard output (there is no console window to hide).
#include <chrono>
#include <thread>

#include "platform/platform.h"
#include "platform/real_clock.h"

uint32_t ProcessClockMs() { return RealClockMsSinceStart(); }

void SleepMs(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// A Linux terminal has no window of its own to hide, so there is nothing to do.
void HideConsole(const char*) {}

void ConsoleWrite(const char* text) { WriteToStandardOutput(text); }
