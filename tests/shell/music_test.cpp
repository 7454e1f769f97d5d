// The shell with the real player on the headless audio device: the first frame
// starts module 107, the music key silences the device and brings it back.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/headless/headless.h"
#include "shell/music.h"
#include "shell/show_state.h"
#include "show_driver.h"

namespace {

class RealPlayerTest : public ShowTest {
 protected:
  void SetUp() override {
    ShowTest::SetUp();
    playerCalls = DefaultPlayerCalls();
  }
};

bool HasSound(const std::vector<int16_t>& samples, size_t from, size_t to) {
  to = std::min(to, samples.size());
  return std::any_of(samples.begin() + static_cast<std::ptrdiff_t>(std::min(from, to)),
                     samples.begin() + static_cast<std::ptrdiff_t>(to), [](int16_t s) { return s != 0; });
}

TEST_F(RealPlayerTest, FirstFrameStartsAudibleMusic) {
  RunScripted({}, 60);
  EXPECT_EQ(HeadlessConsoleOutput(), "") << "module 107 loads";
  const std::vector<int16_t>& played = HeadlessAudioPlayed();
  // 60 frames of 16 ms at 44.1 frames per millisecond, two channels.
  EXPECT_GE(played.size(), static_cast<size_t>(59 * 16 * 44 * 2));
  EXPECT_TRUE(HasSound(played, 0, played.size()));
}

// Muting stops the device at once; unmuting plays again.
TEST_F(RealPlayerTest, MusicKeySilencesAndRestarts) {
  EventScript script;
  Press(script, 20, kKeyLetterM);
  Press(script, 40, kKeyLetterM);
  std::vector<size_t> playedAtSwap;
  RunScripted(script, 70, [&](int) { playedAtSwap.push_back(HeadlessAudioPlayed().size()); });
  ASSERT_EQ(playedAtSwap.size(), 70u);
  EXPECT_LT(playedAtSwap[10], playedAtSwap[19]) << "plays before the mute";
  EXPECT_EQ(playedAtSwap[21], playedAtSwap[39]) << "silent while muted";
  EXPECT_LT(playedAtSwap[41], playedAtSwap[69]) << "plays again after unmuting";
  EXPECT_TRUE(HasSound(HeadlessAudioPlayed(), playedAtSwap[41], playedAtSwap[69]));
}

}  // namespace
