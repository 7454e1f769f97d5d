// The whole show drawn on the headless backend and driven by keys: each mode's frame,
// and what carries across modes and across a window rebuild.
// Goldens live in golden/; after a change of the pictures, rebuild them with
//   QRB_UPDATE_GOLDENS=1 build/bin/shell_tests --gtest_filter='ShowFrames*'   (from tests/shell)
// and look at them before committing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "effects/backdrop_logo.h"
#include "effects/flag.h"
#include "platform/headless/headless.h"
#include "shell/music.h"
#include "shell/show_state.h"
#include "show_driver.h"
#include "text/captions.h"
#include "text/frame_golden.h"
#include "text/nfo_viewer.h"
#include "text/scroller.h"

namespace {

const char* const kNfoText =
    "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB\r\n"
    "\xBA  QRB42M    \xBA\r\n"
    "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC\r\n\r\n"
    "Greetings to every crew that ever kept a demo running.\r\n";

// Every effect starts as in a fresh process, so a frame does not depend on the tests before.
class ShowFrames : public ShowTest {
 protected:
  void SetUp() override {
    goldenDir_ = std::filesystem::current_path() / "golden";
    ShowTest::SetUp();
    ResetEffects();
    WriteNfoFile(kNfoText);
  }
  static void ResetEffects() {
    flag = FlagState{};
    bouncingLogo = BouncingLogo{};
    bigScroller = BigScroller{};
    creditsCaptions = CreditsCaptions{};
    nfoViewer = NfoViewer{};
  }
  // A second run in the same test starts from a fresh process as well.
  static void StartAfresh() {
    ReleaseCurrentSong();
    HeadlessReset();
    ResetShowState();
    ResetEffects();
  }
  std::string Golden(const std::string& name) const { return (goldenDir_ / (name + ".ppm")).string(); }

  // Runs the show with the script up to the last wanted turn; the frames drawn in the
  // wanted turns, by turn.
  std::map<int, std::vector<uint8_t>> Frames(const EventScript& script, const std::vector<int>& turns) {
    std::map<int, std::vector<uint8_t>> frames;
    RunScripted(script, *std::max_element(turns.begin(), turns.end()) + 1, [&](int turn) {
      if (std::find(turns.begin(), turns.end(), turn) != turns.end()) frames[turn] = HeadlessReadFrame();
    });
    return frames;
  }

 private:
  std::filesystem::path goldenDir_;
};

enum class Enter { Nothing, Viewer, HiddenPart };

// A scene rectangle of one frame and the golden it is compared with.
struct Shot {
  const char* golden;
  int turn;
  int x0 = 0;
  int y0 = 0;
  int width = kSceneWidth;
  int height = kSceneHeight;
  int factor = 8;
};

struct ModeFrameCase {
  const char* name;
  Enter enter;  // done before turn 2
  std::vector<Shot> shots;
};

class ShowFramesOfMode : public ShowFrames, public ::testing::WithParamInterface<ModeFrameCase> {};

// The main part shows backdrop, scroller, captions and logo; the viewer only its own
// layers on black; the hidden part its own backdrop and captions under the moving flags.
TEST_P(ShowFramesOfMode, LookLikeTheirGoldens) {
  EventScript script;
  if (GetParam().enter == Enter::Viewer) Press(script, 2, kKeyF3);
  if (GetParam().enter == Enter::HiddenPart) Append(script, 2, Typed("vexil"));
  std::vector<int> turns;
  for (const Shot& shot : GetParam().shots) turns.push_back(shot.turn);
  std::map<int, std::vector<uint8_t>> frames = Frames(script, turns);
  for (const Shot& shot : GetParam().shots) {
    ASSERT_EQ(frames.count(shot.turn), 1u) << "turn " << shot.turn << " was not drawn";
    ExpectLikeGolden(CropScene(frames[shot.turn], shot.x0, shot.y0, shot.width, shot.height, shot.factor),
                     Golden(shot.golden));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ShowFramesOfMode,
    ::testing::Values(
        ModeFrameCase{.name = "main", .enter = Enter::Nothing, .shots = {{.golden = "show_main", .turn = 60}}},
        ModeFrameCase{.name = "viewer", .enter = Enter::Viewer, .shots = {{.golden = "show_viewer", .turn = 60}}},
        // A caption is being typed at turn 60 (looked at closely); the flags come into view later.
        ModeFrameCase{.name = "hidden",
                      .enter = Enter::HiddenPart,
                      .shots = {{.golden = "show_hidden", .turn = 60},
                                {.golden = "show_hidden_caption",
                                 .turn = 60, .x0 = 640, .y0 = 416, .width = 216, .height = 96, .factor = 2},
                                {.golden = "show_hidden_flags", .turn = 200}}}),
    [](const auto& info) { return std::string(info.param.name); });

// While the viewer is open the main part stands still, and the viewer takes up its
// scroll where it was left: a show that visits the viewer twice draws, turn for turn,
// what one that stays in each mode draws.
TEST_F(ShowFrames, ModesPauseEachOtherAndTheViewerKeepsItsScroll) {
  EventScript twice;  // main 0-2, viewer 3-19 (Down in its third frame), main 20-29, viewer from 30
  Press(twice, 3, kKeyF3);
  Press(twice, 5, kKeyDown);
  Press(twice, 20, kKeyF3);
  Press(twice, 30, kKeyF3);
  const auto visiting = Frames(twice, {20, 30});

  StartAfresh();
  EventScript once;  // main 0-3, viewer from 4 (Down in its third frame)
  Press(once, 4, kKeyF3);
  Press(once, 6, kKeyDown);
  const auto staying = Frames(once, {3, 4 + 17});

  ASSERT_EQ(visiting.size(), 2u);
  ASSERT_EQ(staying.size(), 2u);
  EXPECT_TRUE(visiting.at(20) == staying.at(3)) << "the fourth main-part frame differs after a visit to the viewer";
  EXPECT_TRUE(visiting.at(30) == staying.at(21)) << "the eighteenth viewer frame differs after a visit to the main part";
}

// F1 rebuilds the window: the flags keep their place and angles, and the time the
// rebuild took does not move them (their clock starts again with the new context).
TEST_F(ShowFrames, WindowRebuildKeepsTheFlagsWhereTheyWere) {
  constexpr int kRebuildTurn = 12;
  EventScript script;
  Append(script, 2, Typed("vexil"));
  Press(script, kRebuildTurn, kKeyF1);
  FlagState beforeRebuild;
  FlagState afterRebuild;
  RunScripted(script, kRebuildTurn + 2, [&](int turn) {
    if (turn == kRebuildTurn) {
      beforeRebuild = flag;
      HeadlessAdvanceClock(2000);  // a slow mode switch, before the context is made again
    }
    if (turn == kRebuildTurn + 1) afterRebuild = flag;
  });
  ASSERT_TRUE(fullscreen) << "F1 went full screen";
  EXPECT_NE(beforeRebuild.flagX, kFlagStartX);
  EXPECT_NE(beforeRebuild.tiltAngle, 0.0f);
  EXPECT_EQ(afterRebuild.flagX, beforeRebuild.flagX);
  EXPECT_EQ(afterRebuild.tiltAngle, beforeRebuild.tiltAngle);
  EXPECT_EQ(afterRebuild.rollAngle, beforeRebuild.rollAngle);
  EXPECT_EQ(afterRebuild.swingCount, beforeRebuild.swingCount);
}

}  // namespace
