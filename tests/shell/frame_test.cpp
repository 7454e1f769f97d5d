// The music's start with the first drawn frame, and the music key around it.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "shell/frame.h"
#include "shell/show_state.h"
#include "show_driver.h"

namespace {

using MusicStartTest = ShowTest;

// Loading the first module does not start it; the first drawn frame does, once.
TEST_F(MusicStartTest, FirstFrameStartsTheMusicOnce) {
  std::vector<size_t> callsAtSwap;
  RunScripted({}, 4, [&](int) { callsAtSwap.push_back(playerLog.calls.size()); });
  EXPECT_EQ(playerLog.calls, (std::vector<std::string>{"load 107", "start 107"}));
  ASSERT_EQ(callsAtSwap.size(), 4u);
  EXPECT_EQ(callsAtSwap[0], 2u);
  EXPECT_TRUE(musicStarted);
}

// Muted before any frame: every drawn frame stops the song again, and unmuting
// starts it twice in a row (the loop, then the next frame).
TEST_F(MusicStartTest, MutedBeforeFirstFrameStopsEveryFrameAndUnmuteStartsTwice) {
  EventScript script;
  Append(script, 0, {Minimise(true)});
  Press(script, 0, kKeyLetterM);
  Append(script, 1, {Minimise(false)});
  Press(script, 4, kKeyLetterM);
  RunScripted(script, 6);
  EXPECT_EQ(playerLog.calls, (std::vector<std::string>{"load 107", "stop 107",                // the mute key
                                                       "stop 107", "stop 107", "stop 107",  // frames 1 to 3
                                                       "stop 107",                           // frame 4
                                                       "start 107",                          // the unmute key
                                                       "start 107"}));                       // frame 5
  EXPECT_FALSE(musicMuted);
  EXPECT_TRUE(musicStarted);
}

// After the music has started, mute stops it once and unmute starts it once.
TEST_F(MusicStartTest, MuteAndUnmuteAfterStart) {
  EventScript script;
  Press(script, 2, kKeyLetterM);
  Press(script, 4, kKeySubtract);
  RunScripted(script, 7);
  EXPECT_EQ(playerLog.calls, (std::vector<std::string>{"load 107", "start 107", "stop 107", "start 107"}));
}

// A mode switch while muted starts the new module anyway (the switch plays it).
TEST_F(MusicStartTest, SwitchWhileMutedStartsTheNewModule) {
  EventScript script;
  Press(script, 1, kKeyLetterM);
  Append(script, 3, Typed("vexil"));
  RunScripted(script, 5);
  EXPECT_TRUE(musicMuted);
  EXPECT_EQ(CallsFrom("load 139"), (std::vector<std::string>{"load 139", "start 139"}));
}

}  // namespace
