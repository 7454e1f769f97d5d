// The shell with the real player on the headless audio device: the first frame
// starts module 107, the music key silences the device and brings it back, and
// each mode sounds as its module rendered on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/headless/headless.h"
#include "shell/music.h"
#include "shell/show_state.h"
#include "show_driver.h"
#include "tools/xmrender_command.h"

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

enum class Switch { None, F3, Code };

struct ModeMusicCase {
  const char* name;
  Switch by;   // done before turn 2
  int module;  // the resource that should sound afterwards
};

class ModeMusic : public RealPlayerTest, public ::testing::WithParamInterface<ModeMusicCase> {};

// Each mode plays its own module from its start, sample for sample as xmrender renders
// that module on its own.
TEST_P(ModeMusic, SoundsLikeItsModuleRenderedAlone) {
  if (!std::filesystem::exists(XmRenderPath())) GTEST_SKIP() << "xmrender is not built in this configuration";
  const CommandResult rendered =
      RunXmRender("--resource " + std::to_string(GetParam().module) + " -o reference.wav --seconds 0.4");
  ASSERT_EQ(rendered.exit_code, 0) << rendered.output;
  const std::vector<uint8_t> wav = ReadBytes("reference.wav");
  ASSERT_GT(wav.size(), 44u);
  std::vector<int16_t> reference((wav.size() - 44) / 2);
  std::memcpy(reference.data(), wav.data() + 44, reference.size() * 2);  // little-endian, as the machine
  ASSERT_TRUE(HasSound(reference, 0, reference.size()));

  WriteNfoFile("text\r\n");
  EventScript script;
  if (GetParam().by == Switch::F3) Press(script, 2, kKeyF3);
  if (GetParam().by == Switch::Code) Append(script, 2, Typed("vexil"));
  RunScripted(script, 40);
  const std::vector<int16_t>& played = HeadlessAudioPlayed();
  bool found = false;
  for (size_t at = 0; !found && at + reference.size() <= played.size(); at += 2)
    found = std::equal(reference.begin(), reference.end(), played.begin() + static_cast<std::ptrdiff_t>(at));
  EXPECT_TRUE(found) << "module " << GetParam().module << " from its start is not in what was played";
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeMusic,
                         ::testing::Values(ModeMusicCase{.name = "main", .by = Switch::None, .module = 107},
                                           ModeMusicCase{.name = "viewer", .by = Switch::F3, .module = 137},
                                           ModeMusicCase{.name = "hidden", .by = Switch::Code, .module = 139}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
