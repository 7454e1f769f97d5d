// The real clock and standard output, for the backends that run in real time
// (sdl, web); the headless backend keeps a virtual clock and records its output.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

// Taken during static initialisation, before the show starts; one for the whole program.
inline const auto kRealProcessStart = std::chrono::steady_clock::now();

inline uint32_t RealClockMsSinceStart() {
  const auto elapsed = std::chrono::steady_clock::now() - kRealProcessStart;
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

inline void WriteToStandardOutput(const char* text) {
  if (!text) return;
  std::fputs(text, stdout);
  std::fflush(stdout);
}
