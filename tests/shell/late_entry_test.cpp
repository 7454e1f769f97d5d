// The hidden part entered late: time spent in the main part does not move the flags,
// so the row starts level and swings within its limits, as when entered at once.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/flag.h"
#include "platform/headless/headless.h"
#include "show_driver.h"

namespace {

struct LateEntryCase {
  const char* name;
  uint32_t secondsBefore;  // main-part time before the code is typed
};

class LateEntry : public ShowTest, public ::testing::WithParamInterface<LateEntryCase> {};

TEST_P(LateEntry, FlagsStartLevelAndStayWithinTheirLimits) {
  flag = FlagState{};
  constexpr int kEntryTurn = 3;
  constexpr int kHiddenFrames = 40;
  EventScript script;
  Append(script, kEntryTurn, Typed("vexil"));
  std::vector<FlagState> seen;
  RunScripted(script, kEntryTurn + kHiddenFrames, [&](int turn) {
    if (turn == kEntryTurn - 1) HeadlessAdvanceClock(GetParam().secondsBefore * 1000);
    if (turn >= kEntryTurn) seen.push_back(flag);
  });
  ASSERT_EQ(seen.size(), static_cast<size_t>(kHiddenFrames));

  // The first frame measures from the entry, in the same turn: nothing has moved yet.
  EXPECT_EQ(seen[0].flagX, kFlagStartX);
  EXPECT_EQ(seen[0].tiltAngle, 0.0f);
  EXPECT_EQ(seen[0].rollAngle, 0.0f);

  const float swingStep = 350.0f * 0.016f * 0.31f;
  bool swungUp = false;
  bool swungDown = false;
  for (size_t frame = 0; frame < seen.size(); ++frame) {
    EXPECT_LE(std::abs(seen[frame].tiltAngle), 20.0f + swingStep) << "frame " << frame;
    EXPECT_LE(std::abs(seen[frame].rollAngle), 10.0f) << "frame " << frame;
    swungUp = swungUp || seen[frame].tiltAngle > 20.0f - swingStep;
    swungDown = swungDown || seen[frame].tiltAngle < -20.0f + swingStep;
  }
  EXPECT_TRUE(swungUp && swungDown) << "the swing bounces at both limits";
}

INSTANTIATE_TEST_SUITE_P(Entries, LateEntry,
                         ::testing::Values(LateEntryCase{.name = "after_25_seconds", .secondsBefore = 25},
                                           LateEntryCase{.name = "after_70_seconds", .secondsBefore = 70}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
