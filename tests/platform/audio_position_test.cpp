// The interpolated play position of the callback-driven audio device.
#include "platform/audio_position.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint64_t kMs = 1'000'000;  // nanoseconds
constexpr uint64_t kCallbackTime = 5'000 * kMs;

struct PositionCase {
  const char* name;
  uint64_t nowNs;
  uint64_t reportedBefore;
  uint64_t expected;
};

// The last callback handed over bytes 4096..8192 (about 23 ms of sound).
TEST(AudioPosition, MovesAtTheDeviceRateFromTheLastCallbackAndStopsAtItsEnd) {
  const AudioCallbackMark mark{.bytesBefore = 4096, .bytesAfter = 8192, .timeNs = kCallbackTime};
  const PositionCase cases[] = {
      {.name = "at the callback", .nowNs = kCallbackTime, .reportedBefore = 0, .expected = 4096},
      {.name = "10 ms later", .nowNs = kCallbackTime + 10 * kMs, .reportedBefore = 0,
       .expected = 4096 + 1764},
      {.name = "half a ms, whole frames", .nowNs = kCallbackTime + kMs / 2, .reportedBefore = 0,
       .expected = 4096 + 88},
      {.name = "past the span", .nowNs = kCallbackTime + 100 * kMs, .reportedBefore = 0,
       .expected = 8192},
      {.name = "hours later", .nowNs = kCallbackTime + 36'000'000 * kMs, .reportedBefore = 0,
       .expected = 8192},
      {.name = "clock behind the callback", .nowNs = kCallbackTime - kMs, .reportedBefore = 0,
       .expected = 4096},
      {.name = "never behind an earlier report", .nowNs = kCallbackTime + kMs,
       .reportedBefore = 6000, .expected = 6000},
  };
  for (const PositionCase& c : cases) {
    EXPECT_EQ(InterpolatedBytesPlayed(mark, c.nowNs, c.reportedBefore), c.expected) << c.name;
  }
}

// Callbacks that come late or early, polled every millisecond: the position only
// grows, never runs ahead of what the next callback starts from, and always
// lands on a whole frame.
TEST(AudioPosition, PolledAcrossIrregularCallbacksItNeverGoesBackOrAhead) {
  const std::vector<uint64_t> callbackGapsMs = {23, 30, 12, 23, 50, 1, 23, 23, 40};
  constexpr uint64_t kCallbackBytes = 4096;
  AudioCallbackMark mark{.bytesBefore = 0, .bytesAfter = kCallbackBytes, .timeNs = 0};
  uint64_t reported = 0;
  uint64_t now = 0;
  for (uint64_t gap : callbackGapsMs) {
    for (uint64_t step = 0; step < gap; ++step, now += kMs) {
      const uint64_t position = InterpolatedBytesPlayed(mark, now, reported);
      ASSERT_GE(position, reported) << "at " << now / kMs << " ms";
      ASSERT_LE(position, mark.bytesAfter) << "at " << now / kMs << " ms";
      ASSERT_EQ(position % kAudioBytesPerFrame, 0u);
      reported = position;
    }
    mark = {.bytesBefore = mark.bytesAfter, .bytesAfter = mark.bytesAfter + kCallbackBytes,
            .timeNs = now};
  }
  EXPECT_EQ(reported, mark.bytesBefore) << "a 40 ms gap lets the last span play out";
}

}  // namespace
