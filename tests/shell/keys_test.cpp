// Keys acted on by the loop: full screen, music, Escape; and the window messages
// the show ignores.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "shell/run_show.h"
#include "shell/show_state.h"
#include "shell/show_window.h"
#include "show_driver.h"

namespace {

// A key pressed before turn 1 and released before turn 2.
struct KeyPressCase {
  const char* name;
  std::vector<PlatformEvent> press;    // before turn 1
  std::vector<PlatformEvent> release;  // before turn 2
};

std::string KeyPressCaseName(const ::testing::TestParamInfo<KeyPressCase>& info) { return info.param.name; }

class FullscreenKeyTest : public ShowTest, public ::testing::WithParamInterface<KeyPressCase> {};

// F1 and a typed lowercase p (the same code) rebuild the window full screen, with
// mode and music untouched.
TEST_P(FullscreenKeyTest, TogglesFullscreenOnce) {
  EventScript script;
  Append(script, 1, GetParam().press);
  Append(script, 2, GetParam().release);
  bool displayBefore = true;
  RunScripted(script, 3, [&](int turn) {
    if (turn == 0) displayBefore = HeadlessWindow().fullscreenDisplay;
    if (turn == 2) {
      EXPECT_TRUE(HeadlessWindow().fullscreenDisplay);
      EXPECT_FALSE(HeadlessWindow().cursorVisible);
    }
  });
  EXPECT_FALSE(displayBefore);
  EXPECT_TRUE(fullscreen);
  EXPECT_EQ(keys[kKeyF1], 0);
  EXPECT_EQ(ShowMode, 0);
  EXPECT_EQ(playerLog.calls, (std::vector<std::string>{"load 107", "start 107"}));
  EXPECT_EQ(HeadlessMessageBoxes().size(), 1u) << "only the start-up question";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FullscreenKeyTest,
    ::testing::Values(KeyPressCase{.name = "F1", .press = {KeyDown(kKeyF1)}, .release = {KeyUp(kKeyF1)}},
                      KeyPressCase{.name = "LowercaseP", .press = Typed("p"), .release = {}}),
    KeyPressCaseName);

class MusicKeyTest : public ShowTest, public ::testing::WithParamInterface<KeyPressCase> {};

// M, numpad minus and a typed lowercase m (which sets both entries) each toggle the music once.
TEST_P(MusicKeyTest, TogglesMusicOnce) {
  EventScript script;
  Append(script, 1, GetParam().press);
  Append(script, 2, GetParam().release);
  RunScripted(script, 3);
  EXPECT_TRUE(musicMuted);
  EXPECT_EQ(keys[kKeyLetterM], 0);
  EXPECT_EQ(keys[kKeySubtract], 0);
  EXPECT_EQ(playerLog.calls, (std::vector<std::string>{"load 107", "start 107", "stop 107"}));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MusicKeyTest,
    ::testing::Values(KeyPressCase{.name = "M", .press = {KeyDown(kKeyLetterM)}, .release = {KeyUp(kKeyLetterM)}},
                      KeyPressCase{.name = "NumpadMinus", .press = {KeyDown(kKeySubtract)}, .release = {KeyUp(kKeySubtract)}},
                      KeyPressCase{.name = "LowercaseM", .press = Typed("m"), .release = {}}),
    KeyPressCaseName);

using LoopTest = ShowTest;

// Escape ends the loop also while the window is minimised and no frame is drawn.
TEST_F(LoopTest, EscapeEndsLoopWhileMinimised) {
  EventScript script;
  Append(script, 0, {Minimise(true)});
  int lastSwappedTurn = -1;
  RunScripted(script, 3, [&](int turn) { lastSwappedTurn = turn; });
  EXPECT_FALSE(windowActive);
  EXPECT_EQ(playerLog.calls, (std::vector<std::string>{"load 107"})) << "no frame was drawn, so nothing started";
  EXPECT_FALSE(HeadlessWindow().windowExists);
  EXPECT_EQ(lastSwappedTurn, 2) << "minimised turns still swap; the Escape turn does not";
}

TEST_F(LoopTest, RestoredWindowDrawsAgain) {
  EventScript script;
  Append(script, 0, {Minimise(true)});
  Append(script, 2, {Minimise(false)});
  RunScripted(script, 4);
  EXPECT_TRUE(windowActive);
  EXPECT_EQ(playerLog.calls, (std::vector<std::string>{"load 107", "start 107"}));
}

// The close button, Alt+F4 and system commands are swallowed: the show runs on
// until Escape, whose key-down is the last message read.
TEST_F(LoopTest, CloseRequestAndSystemCommandsChangeNothing) {
  EventScript script;
  Append(script, 1, {OfType(EventType::CloseRequest), OfType(EventType::SystemCommand)});
  int lastTurn = -1;
  const int result = RunScripted(script, 5, [&](int turn) {
    lastTurn = turn;
    EXPECT_TRUE(HeadlessWindow().windowExists);
  });
  EXPECT_EQ(lastTurn, 4);
  EXPECT_EQ(result, kKeyEscape);
  EXPECT_EQ(ShowMode, 0);
  EXPECT_TRUE(windowActive);
  EXPECT_EQ(HeadlessMessageBoxes().size(), 1u);
}

TEST_F(LoopTest, QuitEventEndsLoopWithItsCode) {
  EventScript script;
  PlatformEvent quit = OfType(EventType::Quit);
  quit.exitCode = 7;
  Append(script, 2, {quit});
  int lastTurn = -1;
  const int result = RunScripted(script, 6, [&](int turn) { lastTurn = turn; });
  EXPECT_EQ(result, 7);
  EXPECT_EQ(lastTurn, 1);
  EXPECT_FALSE(HeadlessWindow().windowExists);
}

struct ViewportCase {
  int width;
  int height;
  int viewportHeight;
};

class ViewportTest : public ShowTest, public ::testing::WithParamInterface<ViewportCase> {};

// The viewport follows the client size; a height of 0 (minimised) becomes 1.
TEST_P(ViewportTest, SizeMessageSetsViewport) {
  const ViewportCase& c = GetParam();
  EventScript script;
  Append(script, 1, {Resize(c.width, c.height)});
  GLint viewport[4] = {-1, -1, -1, -1};
  RunScripted(script, 3, [&](int turn) {
    if (turn == 1) glGetIntegerv(GL_VIEWPORT, viewport);
  });
  EXPECT_EQ(viewport[0], 0);
  EXPECT_EQ(viewport[1], 0);
  EXPECT_EQ(viewport[2], c.width);
  EXPECT_EQ(viewport[3], c.viewportHeight);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ViewportTest,
                         ::testing::Values(ViewportCase{.width = 1024, .height = 768, .viewportHeight = 768},
                                           ViewportCase{.width = 640, .height = 0, .viewportHeight = 1},
                                           ViewportCase{.width = 1600, .height = 900, .viewportHeight = 900},
                                           ViewportCase{.width = 0, .height = 0, .viewportHeight = 1}));

// Whatever the viewport, the projection maps the 1024 x 768 scene onto it.
TEST_F(ViewportTest, ProjectionIsTheFixedScene) {
  fullscreen = false;
  ASSERT_TRUE(OpenShowWindow());
  ResizeViewport(333, 0);
  GLdouble projection[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  EXPECT_NEAR(projection[0], 2.0 / 1024.0, 1e-7);
  EXPECT_NEAR(projection[5], 2.0 / 768.0, 1e-7);
  EXPECT_NEAR(projection[10], -2.0 / 200.0, 1e-7);
  EXPECT_NEAR(projection[12], -1.0, 1e-7);
  EXPECT_NEAR(projection[13], -1.0, 1e-7);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  CloseShowWindow();
}

}  // namespace
