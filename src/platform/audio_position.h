// The play position of a callback-driven audio device, interpolated between
// callbacks so that whoever polls it sees it move smoothly.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/platform.h"

// What the last callback handed to the device.
struct AudioCallbackMark {
  uint64_t bytesBefore = 0;  // bytes handed over before this callback
  uint64_t bytesAfter = 0;   // ... and after it: what the next callback will start from
  uint64_t timeNs = 0;       // monotonic time of the callback, nanoseconds
};

// Bytes played at nowNs: moves from bytesBefore at the callback's time at the
// device's rate, stops at bytesAfter until the next callback, and never goes
// back behind what was reported before. Whole frames only.
inline uint64_t InterpolatedBytesPlayed(const AudioCallbackMark& mark, uint64_t nowNs,
                                        uint64_t reportedBefore) {
  constexpr uint64_t kBytesPerSecond = uint64_t{kAudioSampleRate} * kAudioBytesPerFrame;
  const uint64_t elapsedNs = nowNs > mark.timeNs ? nowNs - mark.timeNs : 0;
  const uint64_t span = mark.bytesAfter - mark.bytesBefore;
  // Clamped before multiplying so that long gaps cannot overflow.
  const uint64_t spanNs = span * 1'000'000'000 / kBytesPerSecond + 1;
  const uint64_t progressed = std::min(span, std::min(elapsedNs, spanNs) * kBytesPerSecond / 1'000'000'000);
  uint64_t bytes = mark.bytesBefore + progressed;
  bytes -= bytes % kAudioBytesPerFrame;
  return std::max(bytes, reportedBefore);
}
