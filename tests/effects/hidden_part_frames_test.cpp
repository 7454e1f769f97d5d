// Frames of the hidden part's flags drawn off-screen: the greetings in their four colours,
// the same picture with and without skipping unseen quads, and a small golden frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "effects/backdrop_logo.h"
#include "effects/flag.h"
#include "effects/images.h"
#include "gl_test_context.h"
#include "text/frame_golden.h"
#include "text/text_strips.h"

namespace {

// A rendering context with the show's pictures, the flag's GL set-up and the greeting strips.
class HiddenPartFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(context.ready);
    ASSERT_TRUE(LoadImages());
    ASSERT_TRUE(InitFlag(state));
    ASSERT_TRUE(CreateGreetingStrips());
    ASSERT_EQ(greetingStrips.lists[0].size(), 5u);
  }
  std::vector<uint8_t> Draw(FlagState& flagState, bool backdrop) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (backdrop) DrawBackdrop(hiddenBackdropTexture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawFlag(flagState, greetingStrips);
    return HeadlessReadFrame();
  }

  GlTestContext context;
  FlagState state;
};

size_t CountNear(const std::vector<uint8_t>& frame, Rgba colour, int tolerance) {
  size_t count = 0;
  for (size_t i = 0; i < frame.size(); i += 4) {
    count += std::abs(frame[i] - colour.r) <= tolerance && std::abs(frame[i + 1] - colour.g) <= tolerance &&
             std::abs(frame[i + 2] - colour.b) <= tolerance;
  }
  return count;
}

// Over black, the flags show letters in white and in each list's colour.
TEST_F(HiddenPartFrame, FlagsCarryTheGreetingsInFourColours) {
  state.flagX = -2.0f;
  state.tiltAngle = 14.0f;  // fans the layers apart
  const std::vector<uint8_t> frame = Draw(state, false);
  const Rgba colours[] = {{255, 255, 255, 255}, {140, 55, 0, 255}, {240, 192, 134, 255}, {196, 119, 62, 255}};
  for (const Rgba& colour : colours)
    EXPECT_GT(CountNear(frame, colour, 6), 200u) << int(colour.r) << "," << int(colour.g) << "," << int(colour.b);
  const size_t lit = frame.size() / 4 - CountNear(frame, {0, 0, 0, 255}, 0);
  EXPECT_LT(lit, frame.size() / 4 / 2) << "letters on a transparent ground, not solid flags";
}

struct PoseCase {
  const char* name;
  float flagX;
  float tiltAngle;
  float rollAngle;
  int waveSteps;
};

class FlagSkipping : public HiddenPartFrame, public ::testing::WithParamInterface<PoseCase> {};

// Skipping quads outside the view and drawing the rest from arrays gives the same pixels
// as sending every quad.
TEST_P(FlagSkipping, DrawsTheSamePictureAsEveryQuad) {
  const PoseCase& pose = GetParam();
  state.flagX = pose.flagX;
  state.tiltAngle = pose.tiltAngle;
  state.rollAngle = pose.rollAngle;
  for (int step = 0; step < pose.waveSteps; ++step) StepFlagWave(state);
  state.waveFrameCounter = 2;  // the wave moves inside the frame, between layers
  FlagState everyQuad = state;
  everyQuad.skipHiddenQuads = false;
  state.skipHiddenQuads = true;
  const std::vector<uint8_t> skipped = Draw(state, true);
  const std::vector<uint8_t> full = Draw(everyQuad, true);
  ASSERT_EQ(state.flagMesh, everyQuad.flagMesh);
  size_t differing = 0;
  for (size_t i = 0; i < full.size(); ++i) differing += full[i] != skipped[i];
  EXPECT_EQ(differing, 0u);
  FlagState none = state;
  none.flagX = 1000.0f;  // the same frame without flags differs: the flags were drawn
  EXPECT_TRUE(Draw(none, true) != full);
}

INSTANTIATE_TEST_SUITE_P(
    Poses, FlagSkipping,
    ::testing::Values(PoseCase{.name = "entering", .flagX = 9.0f, .tiltAngle = 0.0f, .rollAngle = 0.0f, .waveSteps = 0},
                      PoseCase{.name = "centre", .flagX = 0.0f, .tiltAngle = 3.0f, .rollAngle = 1.0f, .waveSteps = 7},
                      PoseCase{.name = "top", .flagX = -20.0f, .tiltAngle = 20.5f, .rollAngle = 10.2f, .waveSteps = 20},
                      PoseCase{.name = "bottom", .flagX = -45.0f, .tiltAngle = -20.4f, .rollAngle = -10.1f,
                               .waveSteps = 33},
                      PoseCase{.name = "row_end", .flagX = -70.0f, .tiltAngle = -8.0f, .rollAngle = 6.0f,
                               .waveSteps = 44}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HiddenPartFrame, LooksLikeItsGolden) {
  state.flagX = -6.0f;
  state.tiltAngle = 9.0f;
  state.rollAngle = -4.0f;
  for (int step = 0; step < 12; ++step) StepFlagWave(state);
  ExpectLikeGolden(Downscale(Draw(state, true), 8), "golden/hidden_part.ppm");
}

}  // namespace
