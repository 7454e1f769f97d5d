// The waving flag: its grid, its clock-driven scroll, swing and roll, and its wave.
#include "effects/flag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gl_test_context.h"
#include "platform/headless/headless.h"
#include "text/text_strips.h"

namespace {

constexpr float kFrameMs = 16.0f;

float ScaledSeconds(float milliseconds) { return milliseconds / 1000.0f * 0.31f; }

const float* Vertex(const FlagState& state, int column, int row) {
  return &state.flagMesh[static_cast<size_t>(column * kFlagGridSize + row) * 3];
}

// A fresh virtual clock and a flag that last moved at its time 0.
class FlagMotion : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    state.lastClock = HeadlessClockMs();
  }
  void Step(uint32_t milliseconds, size_t strips = 5) {
    HeadlessAdvanceClock(milliseconds);
    MoveFlag(state, strips);
  }
  int PrintCount() const {
    const std::string& output = HeadlessConsoleOutput();
    int count = 0;
    for (size_t at = output.find("cnta2 : -1\n"); at != std::string::npos; at = output.find("cnta2 : -1\n", at + 1))
      ++count;
    return count;
  }
  FlagState state;
};

TEST(FlagGrid, SpacingIsTheSpanOfXLessFiftySevenHundredths) {
  FlagState state;
  BuildFlagGrid(state);
  EXPECT_FLOAT_EQ(state.flagSpacing, 17.43f);
}

// After centring the grid spans -9..9 in x and y and its mean is the origin.
TEST(FlagGrid, IsCentredOnTheOrigin) {
  FlagState state;
  BuildFlagGrid(state);
  ASSERT_EQ(state.flagMesh.size(), static_cast<size_t>(kFlagGridSize * kFlagGridSize * 3));
  double sum[3] = {0, 0, 0};
  for (size_t v = 0; v < state.flagMesh.size(); v += 3)
    for (int axis = 0; axis < 3; ++axis) sum[axis] += state.flagMesh[v + axis];
  for (double total : sum) EXPECT_NEAR(total / (kFlagGridSize * kFlagGridSize), 0.0, 1e-4);
  EXPECT_NEAR(Vertex(state, 0, 0)[0], -9.0f, 1e-4);
  EXPECT_NEAR(Vertex(state, 0, 0)[1], -9.0f, 1e-4);
  EXPECT_NEAR(Vertex(state, 90, 90)[0], 9.0f, 1e-4);
  EXPECT_NEAR(Vertex(state, 90, 90)[1], 9.0f, 1e-4);
  EXPECT_NEAR(Vertex(state, 45, 10)[0] - Vertex(state, 44, 10)[0], 0.2f, 1e-5);
}

// Depth follows one sine period every 45 columns and is the same along a column.
TEST(FlagGrid, DepthIsASineAlongTheColumns) {
  FlagState state;
  BuildFlagGrid(state);
  const float offset = Vertex(state, 0, 0)[2];  // the centring shift, the same for all
  for (int column : {0, 5, 11, 22, 34, 45, 67, 90}) {
    const double expected = std::sin(2.0 * M_PI * column / 45.0);
    EXPECT_NEAR(Vertex(state, column, 0)[2] - offset, expected, 1e-5) << column;
    EXPECT_EQ(Vertex(state, column, 0)[2], Vertex(state, column, 77)[2]);
  }
}

struct FirstMoveCase {
  const char* name;
  uint32_t elapsedMs;
  uint32_t movedMs;  // the elapsed time, or a slow frame's worth when longer
};

class FlagFirstMove : public FlagMotion, public ::testing::WithParamInterface<FirstMoveCase> {};

// The first move gives both velocities the positive direction and steps by the elapsed time.
TEST_P(FlagFirstMove, StartsEverythingInThePositiveDirection) {
  Step(GetParam().elapsedMs);
  const float dt = ScaledSeconds(static_cast<float>(GetParam().movedMs));
  EXPECT_FLOAT_EQ(state.tiltVelocity, 350.0f * dt);
  EXPECT_FLOAT_EQ(state.tiltAngle, 350.0f * dt);
  EXPECT_FLOAT_EQ(state.rollVelocity, 10.0f * dt);
  EXPECT_FLOAT_EQ(state.rollAngle, 10.0f * dt);
  EXPECT_FLOAT_EQ(state.flagX, kFlagStartX - 4.0f * dt);
  EXPECT_EQ(state.lastClock, GetParam().elapsedMs);
}

INSTANTIATE_TEST_SUITE_P(Elapsed, FlagFirstMove,
                         ::testing::Values(FirstMoveCase{.name = "one_frame", .elapsedMs = 16, .movedMs = 16},
                                           FirstMoveCase{.name = "tenth_second", .elapsedMs = 100, .movedMs = 50},
                                           FirstMoveCase{.name = "no_time", .elapsedMs = 0, .movedMs = 0},
                                           FirstMoveCase{.name = "a_second", .elapsedMs = 1000, .movedMs = 50}),
                         [](const auto& info) { return std::string(info.param.name); });

struct WrapCase {
  const char* name;
  size_t strips;
  float startX;
  bool wraps;
};

class FlagWrap : public FlagMotion, public ::testing::WithParamInterface<WrapCase> {};

// The row starts again at x 14 as soon as x drops below the strip count times -14.1.
TEST_P(FlagWrap, StartsAgainBelowTheRowLength) {
  state.flagX = GetParam().startX;
  Step(40, GetParam().strips);
  const float moved = GetParam().startX - 4.0f * ScaledSeconds(40.0f);
  EXPECT_FLOAT_EQ(state.flagX, GetParam().wraps ? kFlagStartX : moved);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FlagWrap,
    ::testing::Values(WrapCase{.name = "five_just_below", .strips = 5, .startX = -70.46f, .wraps = true},
                      WrapCase{.name = "five_still_above", .strips = 5, .startX = -70.44f, .wraps = false},
                      WrapCase{.name = "one_just_below", .strips = 1, .startX = -14.06f, .wraps = true},
                      WrapCase{.name = "one_still_above", .strips = 1, .startX = -14.04f, .wraps = false},
                      WrapCase{.name = "none_below_zero", .strips = 0, .startX = 0.04f, .wraps = true}),
    [](const auto& info) { return std::string(info.param.name); });

// Ten bounces at the top, a slow sink to -20, one debug line, a 149-frame hold, then fast again.
TEST_F(FlagMotion, SwingsTenTimesThenSinksHoldsAndStartsAgain) {
  const float dt = ScaledSeconds(kFrameMs);
  int bounces = 0;
  for (int frame = 0; frame < 5000 && state.swingCount < 10; ++frame) {
    const float before = state.tiltAngle;
    const int32_t countBefore = state.swingCount;
    Step(static_cast<uint32_t>(kFrameMs));
    if (state.swingCount != countBefore) {
      ++bounces;
      EXPECT_GE(before, 20.0f);
      EXPECT_NEAR(state.tiltAngle - before, -350.0f * dt, 1e-4f);
    }
  }
  ASSERT_EQ(bounces, 10);
  EXPECT_EQ(PrintCount(), 0);

  int slowFrames = 0;
  while (PrintCount() == 0 && slowFrames < 2000) {
    const float before = state.tiltAngle;
    Step(static_cast<uint32_t>(kFrameMs));
    ++slowFrames;
    if (PrintCount() == 0) {
      ASSERT_NEAR(state.tiltAngle - before, -150.0f * dt, 1e-4f);
    } else {
      EXPECT_EQ(state.tiltAngle, before) << "the frame that prints does not move";
    }
  }
  ASSERT_EQ(PrintCount(), 1);
  EXPECT_EQ(HeadlessConsoleOutput(), "cnta2 : -1\n");
  EXPECT_LE(state.tiltAngle, -20.0f);
  EXPECT_EQ(state.holdFrames, 149);

  const float held = state.tiltAngle;
  for (int frame = 1; frame <= 149; ++frame) {
    Step(static_cast<uint32_t>(kFrameMs));
    ASSERT_EQ(state.tiltAngle, held) << "hold frame " << frame;
    ASSERT_EQ(state.swingCount, frame < 149 ? 10 : 0) << "hold frame " << frame;
  }
  EXPECT_EQ(state.holdFrames, -1);
  Step(static_cast<uint32_t>(kFrameMs));
  EXPECT_NEAR(state.tiltAngle - held, 350.0f * dt, 1e-4f) << "fast and upward again";
  EXPECT_EQ(PrintCount(), 1);
}

TEST_F(FlagMotion, PrintsOncePerSlowPhase) {
  int phasesEnded = 0;
  for (int frame = 0; frame < 20000 && phasesEnded < 3; ++frame) {
    const int32_t before = state.swingCount;
    Step(static_cast<uint32_t>(kFrameMs));
    if (before == 10 && state.swingCount == 0) ++phasesEnded;
  }
  ASSERT_EQ(phasesEnded, 3);
  EXPECT_EQ(PrintCount(), 3);
}

// The roll bounces between -10 and +10, never further out than one step.
TEST_F(FlagMotion, RollStaysWithinItsLimits) {
  const float step = 10.0f * ScaledSeconds(kFrameMs);
  float lowest = 0.0f;
  float highest = 0.0f;
  for (int frame = 0; frame < 20000; ++frame) {
    Step(static_cast<uint32_t>(kFrameMs));
    lowest = std::min(lowest, state.rollAngle);
    highest = std::max(highest, state.rollAngle);
  }
  EXPECT_GE(lowest, -10.0f - step);
  EXPECT_LE(highest, 10.0f + step);
  EXPECT_LT(lowest, -10.0f + step);
  EXPECT_GT(highest, 10.0f - step);
}

struct StallCase {
  const char* name;
  uint32_t stallMs;  // clock time between two moves
  uint32_t movedMs;  // what the move takes of it
};

class FlagStall : public FlagMotion, public ::testing::WithParamInterface<StallCase> {};

// A stall moves the flags by a slow frame's worth at most, so the swing and the roll
// keep bouncing between their limits afterwards instead of running away.
TEST_P(FlagStall, MovesAtMostASlowFramesWorth) {
  for (int frame = 0; frame < 3; ++frame) Step(static_cast<uint32_t>(kFrameMs));
  const float xBefore = state.flagX;
  const float rollBefore = state.rollAngle;
  Step(GetParam().stallMs);
  const float moved = ScaledSeconds(static_cast<float>(GetParam().movedMs));
  EXPECT_FLOAT_EQ(state.flagX, xBefore - 4.0f * moved);
  EXPECT_FLOAT_EQ(state.rollAngle, rollBefore + 10.0f * moved);

  const float swingStep = 350.0f * ScaledSeconds(50.0f);
  const float rollStep = 10.0f * ScaledSeconds(kFrameMs);
  for (int frame = 0; frame < 200; ++frame) {
    Step(static_cast<uint32_t>(kFrameMs));
    ASSERT_LE(std::abs(state.tiltAngle), 20.0f + swingStep) << "frame " << frame;
    ASSERT_LE(std::abs(state.rollAngle), 10.0f + rollStep) << "frame " << frame;
  }
}

INSTANTIATE_TEST_SUITE_P(Stalls, FlagStall,
                         ::testing::Values(StallCase{.name = "a_minute", .stallMs = 60000, .movedMs = 50},
                                           StallCase{.name = "two_seconds", .stallMs = 2000, .movedMs = 50},
                                           StallCase{.name = "just_slow", .stallMs = 50, .movedMs = 50},
                                           StallCase{.name = "under_the_limit", .stallMs = 49, .movedMs = 49}),
                         [](const auto& info) { return std::string(info.param.name); });

// Resuming the clock forgets the time spent away: the next move is one frame's worth.
TEST_F(FlagMotion, ResumingTheClockForgetsTheTimeAway) {
  for (int frame = 0; frame < 3; ++frame) Step(static_cast<uint32_t>(kFrameMs));
  const FlagState before = state;
  HeadlessAdvanceClock(25000);
  ResumeFlagClock(state);
  EXPECT_EQ(state.lastClock, HeadlessClockMs());
  Step(static_cast<uint32_t>(kFrameMs));
  const float dt = ScaledSeconds(kFrameMs);
  EXPECT_FLOAT_EQ(state.flagX, before.flagX - 4.0f * dt);
  EXPECT_FLOAT_EQ(state.rollAngle, before.rollAngle + 10.0f * dt);
  EXPECT_FLOAT_EQ(state.tiltAngle, before.tiltAngle + 350.0f * dt);
}

// The wave moves one column toward column 0 and column 90 takes column 0's depth.
TEST(FlagWave, StepRotatesDepthTowardColumnZero) {
  FlagState state;
  BuildFlagGrid(state);
  const FlagState before = state;
  StepFlagWave(state);
  for (int column : {0, 1, 44, 89}) {
    EXPECT_EQ(Vertex(state, column, 3)[2], Vertex(before, column + 1, 3)[2]);
    EXPECT_EQ(Vertex(state, column, 3)[0], Vertex(before, column, 3)[0]);
  }
  EXPECT_EQ(Vertex(state, 90, 60)[2], Vertex(before, 0, 60)[2]);
}

struct GreetingListsOf {
  GreetingStrips strips;
  explicit GreetingListsOf(size_t count) {
    for (auto& list : strips.lists) list.assign(count, 0);
  }
};

struct WaveCase {
  const char* name;
  size_t strips;
  std::vector<int> movingFrames;  // frames (from 1) whose drawing moves the wave
};

class FlagWaveDrawn : public ::testing::TestWithParam<WaveCase> {};

// The wave moves once in the third drawn frame and every second frame after it, whatever
// the number of flags; with no strips nothing moves.
TEST_P(FlagWaveDrawn, MovesEverySecondFrameFromTheThird) {
  GlTestContext context;
  ASSERT_TRUE(context.ready);
  FlagState state;
  BuildFlagGrid(state);
  GreetingListsOf lists(GetParam().strips);
  std::vector<int> moving;
  for (int frame = 1; frame <= 8; ++frame) {
    const std::vector<float> before = state.flagMesh;
    DrawFlag(state, lists.strips);
    if (state.flagMesh == before) continue;
    FlagState once;
    once.flagMesh = before;
    StepFlagWave(once);
    EXPECT_EQ(state.flagMesh, once.flagMesh) << "frame " << frame << " moved by one column";
    moving.push_back(frame);
  }
  EXPECT_EQ(moving, GetParam().movingFrames);
}

INSTANTIATE_TEST_SUITE_P(Rows, FlagWaveDrawn,
                         ::testing::Values(WaveCase{.name = "one_flag", .strips = 1, .movingFrames = {3, 5, 7}},
                                           WaveCase{.name = "five_flags", .strips = 5, .movingFrames = {3, 5, 7}},
                                           WaveCase{.name = "no_flags", .strips = 0, .movingFrames = {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no strips the frame is left as it was: nothing is drawn.
TEST(FlagDrawing, NoStripsDrawNothing) {
  GlTestContext context;
  ASSERT_TRUE(context.ready);
  FlagState state;
  BuildFlagGrid(state);
  const std::vector<uint8_t> solid = SolidPixels(1, 1, Rgba{255, 255, 255, 255});
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, solid.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  GreetingListsOf none(0);
  GreetingListsOf one(1);
  for (auto& list : one.strips.lists) list[0] = texture;

  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  DrawFlag(state, none.strips);
  const std::vector<uint8_t> empty = HeadlessReadFrame();
  size_t lit = 0;
  for (size_t i = 0; i < empty.size(); i += 4) lit += empty[i] != 0;
  EXPECT_EQ(lit, 0u);

  state.flagX = 0.0f;  // in front of the eye; the row starts off to the right
  DrawFlag(state, none.strips);
  EXPECT_EQ(HeadlessReadFrame(), empty);
  DrawFlag(state, one.strips);  // the same flag with a white strip does cover pixels
  const std::vector<uint8_t> drawn = HeadlessReadFrame();
  for (size_t i = 0; i < drawn.size(); i += 4) lit += drawn[i] != 0;
  EXPECT_GT(lit, 1000u);
  glDeleteTextures(1, &texture);
}

}  // namespace
