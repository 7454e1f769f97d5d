// The bouncing logo's easing, wall bounces, side pause and choice of picture.
#include <gtest/gtest.h>

#include "effects/backdrop_logo.h"
#include "effects/images.h"

namespace {

float Squared(float value) { return value * value; }

// With default values the expected factors are (116/191)^2 for x and (60/82.5)^2 for y, which
// matches the table below. The logo's near edge at 273 with a 150 extent puts its centre at 348,
// 116 short of the 464 wall in a box whose half width is 191. In y, 607.5 plus half of 45 is 630,
// which is 60 below 690 in a half box of 82.5.
TEST(LogoEasing, FirstFrameFactorsComeFromTheStartingPlace) {
  const BouncingLogo logo;
  EXPECT_FLOAT_EQ(LogoEasing(logo.logoX, logo.width, logo.boxLeft, logo.boxRight), Squared(116.0f / 191.0f));
  EXPECT_FLOAT_EQ(LogoEasing(logo.logoY, logo.height, logo.boxBottom, logo.boxTop), Squared(60.0f / 82.5f));
}

// The hard-coded 273, 607.5 and velocities 1 and 3 also pin the defaults. One call adds velocity
// times the easing factor to each axis, and logoPause stays 0 because neither step reaches a wall.
TEST(LogoEasing, FirstMoveStepsByVelocityTimesFactor) {
  BouncingLogo logo;
  MoveBouncingLogo(logo);
  EXPECT_FLOAT_EQ(logo.logoX, 273.0f + 1.0f * Squared(116.0f / 191.0f));
  EXPECT_FLOAT_EQ(logo.logoY, 607.5f + 3.0f * Squared(60.0f / 82.5f));
  EXPECT_EQ(logo.logoPause, 0);
}

// position is the logo's low corner and size its extent along the same axis. low and high bound
// where that extent may lie.
struct EasingCase {
  float position;
  float size;
  float low;
  float high;
  float factor;
};

class LogoEasingTable : public testing::TestWithParam<EasingCase> {};

// Centred the factor is 1; against either wall it is (half the logo / half the box) squared.
TEST_P(LogoEasingTable, FactorFollowsDistanceToTheNearerWall) {
  const EasingCase& c = GetParam();
  EXPECT_FLOAT_EQ(LogoEasing(c.position, c.size, c.low, c.high), c.factor);
}

// For x the box is 82..464 and the logo is 150 wide, so 198 centres it (198 + 75 = 273, the
// midpoint), and 82 and 314 (464 - 150) touch the walls. For y the box is 525..690 and the logo is
// 45 tall, so 585 centres it, and 525 and 645 (690 - 45) touch the walls.
INSTANTIATE_TEST_SUITE_P(
    Walls, LogoEasingTable,
    testing::Values(EasingCase{.position = 198.0f, .size = 150.0f, .low = 82.0f, .high = 464.0f, .factor = 1.0f},
                    EasingCase{.position = 82.0f, .size = 150.0f, .low = 82.0f, .high = 464.0f,
                               .factor = Squared(75.0f / 191.0f)},
                    EasingCase{.position = 314.0f, .size = 150.0f, .low = 82.0f, .high = 464.0f,
                               .factor = Squared(75.0f / 191.0f)},
                    EasingCase{.position = 585.0f, .size = 45.0f, .low = 525.0f, .high = 690.0f, .factor = 1.0f},
                    EasingCase{.position = 525.0f, .size = 45.0f, .low = 525.0f, .high = 690.0f,
                               .factor = Squared(22.5f / 82.5f)},
                    EasingCase{.position = 645.0f, .size = 45.0f, .low = 525.0f, .high = 690.0f,
                               .factor = Squared(22.5f / 82.5f)}));

// startX sits a tenth short of the wall so that one eased step crosses it.
struct SideBounceCase {
  float startX;
  float velocityX;
  float wallX;  // where the corner lands
};

class LogoSideBounce : public testing::TestWithParam<SideBounceCase> {};

// A side bounce lands on the wall, reverses, and holds x for exactly 50 frames while y moves on.
TEST_P(LogoSideBounce, LandsOnTheWallAndHoldsXForFiftyFrames) {
  const SideBounceCase& c = GetParam();
  BouncingLogo logo;
  logo.logoX = c.startX;
  logo.velocityX = c.velocityX;
  // From 313.9 the factor is about (75.1/191)^2, roughly 0.155, so the step would reach about
  // 314.05 and must come back to exactly 314. From 82.1 the step would reach about 81.95 and must
  // come back to 82.
  MoveBouncingLogo(logo);
  EXPECT_EQ(logo.logoX, c.wallX);
  EXPECT_EQ(logo.velocityX, -c.velocityX);
  EXPECT_EQ(logo.logoPause, -50);

  // Each call counts logoPause up by one toward zero while x stays put, so after 50 calls it is
  // back at 0.
  for (int frame = 1; frame <= 50; ++frame) {
    const float yBefore = logo.logoY;
    MoveBouncingLogo(logo);
    ASSERT_EQ(logo.logoX, c.wallX) << "held frame " << frame;
    ASSERT_NE(logo.logoY, yBefore) << "y must keep moving on held frame " << frame;
  }
  EXPECT_EQ(logo.logoPause, 0);
  MoveBouncingLogo(logo);
  EXPECT_NE(logo.logoX, c.wallX) << "x moves again on the 51st frame";
  // The product is negative only if x moved opposite to the velocity it had before the bounce,
  // which is away from the wall.
  EXPECT_LT((logo.logoX - c.wallX) * c.velocityX, 0.0f) << "and away from the wall";
}

INSTANTIATE_TEST_SUITE_P(Walls, LogoSideBounce,
                         testing::Values(SideBounceCase{.startX = 313.9f, .velocityX = 1.0f, .wallX = 314.0f},
                                         SideBounceCase{.startX = 82.1f, .velocityX = -1.0f, .wallX = 82.0f}));

struct TopBounceCase {
  float startY;
  float velocityY;
  float wallY;
};

class LogoTopBottomBounce : public testing::TestWithParam<TopBounceCase> {};

// A bounce on the top or bottom wall flips velocityY and leaves logoPause at 0, so x keeps moving
// in the same frame.
TEST_P(LogoTopBottomBounce, LandsOnTheWallWithoutPause) {
  const TopBounceCase& c = GetParam();
  BouncingLogo logo;
  logo.logoY = c.startY;
  logo.velocityY = c.velocityY;
  const float xBefore = logo.logoX;
  MoveBouncingLogo(logo);
  EXPECT_EQ(logo.logoY, c.wallY);
  EXPECT_EQ(logo.velocityY, -c.velocityY);
  EXPECT_EQ(logo.logoPause, 0);
  EXPECT_NE(logo.logoX, xBefore);
}

INSTANTIATE_TEST_SUITE_P(Walls, LogoTopBottomBounce,
                         testing::Values(TopBounceCase{.startY = 644.9f, .velocityY = 3.0f, .wallY = 645.0f},
                                         TopBounceCase{.startY = 525.1f, .velocityY = -3.0f, .wallY = 525.0f}));

// The loop checks the box bounds and the pause range after every frame for 20000 frames. Each
// change of velocityX is counted as a side bounce, since only a side wall flips it.
TEST(LogoMotion, StaysInsideItsBoxAndKeepsBouncing) {
  BouncingLogo logo;
  int sideBounces = 0;
  for (int frame = 0; frame < 20000; ++frame) {
    const float velocityBefore = logo.velocityX;
    MoveBouncingLogo(logo);
    ASSERT_GE(logo.logoX, 82.0f);
    ASSERT_LE(logo.logoX, 314.0f);
    ASSERT_GE(logo.logoY, 525.0f);
    ASSERT_LE(logo.logoY, 645.0f);
    ASSERT_GE(logo.logoPause, -50);
    ASSERT_LE(logo.logoPause, 0);
    if (logo.velocityX != velocityBefore) ++sideBounces;
  }
  EXPECT_GE(sideBounces, 4) << "the logo must reach the side walls again and again";
}

// LogoTextureForMode reads the globals logoTexture and logoHiddenTexture. Modes 0 and 1 give the
// first and mode 2 the second. The globals go back to 0 afterwards so that later tests do not see
// these made-up ids.
TEST(LogoPicture, HiddenPartShowsTheBrighterPicture) {
  logoTexture = 11;
  logoHiddenTexture = 12;
  EXPECT_EQ(LogoTextureForMode(0), 11u);
  EXPECT_EQ(LogoTextureForMode(1), 11u);
  EXPECT_EQ(LogoTextureForMode(2), 12u);
  logoTexture = 0;
  logoHiddenTexture = 0;
}

}  // namespace
