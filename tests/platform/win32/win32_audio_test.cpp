// The wave-out device as the player uses it. Without a sound device (Wine's
// default) opening fails and the show stays silent; with one, the looped ring
// plays on and the position counts whole frames past the ring's end.
#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"

namespace {

TEST(Win32Audio, PlaysTheRingInALoopOrRefusesToOpen) {
  if (!AudioOpen()) {
    EXPECT_EQ(AudioBytesPlayed(), 0u);
    AudioReset();
    AudioClose();
    return;
  }
  // A tenth of a second of silence, looped: the position must pass its end.
  std::vector<uint8_t> ring(4410 * kAudioBytesPerFrame, 0);
  AudioPlayLooped(ring.data(), ring.size());
  uint64_t previous = 0;
  uint64_t position = 0;
  for (int poll = 0; poll < 1000 && position <= 2 * ring.size(); ++poll) {
    position = AudioBytesPlayed();
    EXPECT_GE(position, previous);
    EXPECT_EQ(position % kAudioBytesPerFrame, 0u);
    previous = position;
    SleepMs(10);
  }
  EXPECT_GT(position, 2 * ring.size()) << "the ring did not play on past its end";
  AudioReset();
  AudioClose();
}

}  // namespace
