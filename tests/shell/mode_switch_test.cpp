// Show modes and their modules: F3 with and without a readable NFO file, the code
// typed in every mode, and what a switch does to the music.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "shell/music.h"
#include "shell/show_state.h"
#include "show_driver.h"

namespace {

const char* const kNfoText = "QRB42M\r\nline two\r\n\r\nthe end\r\n";

enum class Trigger { F3, Code };

struct ModeSwitchCase {
  const char* name;
  int from;            // ShowMode before the trigger
  Trigger trigger;
  bool nfoReadable;    // qrb42.nfo exists in the working directory
  int to;              // ShowMode afterwards
  int song;            // module loaded by the switch; 0 when the music is left alone
};

class ModeSwitchTest : public ShowTest, public ::testing::WithParamInterface<ModeSwitchCase> {};

// Each switch stops and frees the module that played, loads the new mode's module
// and starts it; a refused F3 leaves mode and music as they were.
TEST_P(ModeSwitchTest, SwitchesModeAndModule) {
  const ModeSwitchCase& c = GetParam();
  if (c.nfoReadable) WriteNfoFile(kNfoText);
  ShowMode = c.from;
  EventScript script;
  Append(script, 2, c.trigger == Trigger::F3 ? std::vector<PlatformEvent>{KeyDown(kKeyF3), KeyUp(kKeyF3)}
                                             : Typed("vexil"));
  RunScripted(script, 4);

  EXPECT_EQ(ShowMode, c.to);
  const std::vector<std::string> afterStart = CallsFrom("start 107");
  ASSERT_FALSE(afterStart.empty()) << "the first frame starts module 107";
  const std::vector<std::string> switchCalls(afterStart.begin() + 1, afterStart.end());
  if (c.song == 0) {
    EXPECT_TRUE(switchCalls.empty());
  } else {
    const std::string id = std::to_string(c.song);
    EXPECT_EQ(switchCalls, (std::vector<std::string>{"stop 107", "free 107", "load " + id, "start " + id}));
  }
  EXPECT_EQ(playerLog.badCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Transitions, ModeSwitchTest,
    ::testing::Values(
        ModeSwitchCase{.name = "MainF3", .from = 0, .trigger = Trigger::F3, .nfoReadable = true, .to = 1, .song = 137},
        ModeSwitchCase{.name = "MainCode", .from = 0, .trigger = Trigger::Code, .nfoReadable = true, .to = 2, .song = 139},
        ModeSwitchCase{.name = "ViewerF3", .from = 1, .trigger = Trigger::F3, .nfoReadable = true, .to = 0, .song = 107},
        ModeSwitchCase{.name = "ViewerF3NoFile", .from = 1, .trigger = Trigger::F3, .nfoReadable = false, .to = 0, .song = 107},
        ModeSwitchCase{.name = "ViewerCode", .from = 1, .trigger = Trigger::Code, .nfoReadable = true, .to = 2, .song = 139},
        ModeSwitchCase{.name = "HiddenF3", .from = 2, .trigger = Trigger::F3, .nfoReadable = true, .to = 1, .song = 137},
        ModeSwitchCase{.name = "HiddenCode", .from = 2, .trigger = Trigger::Code, .nfoReadable = true, .to = 0, .song = 107},
        ModeSwitchCase{.name = "MainF3NoFile", .from = 0, .trigger = Trigger::F3, .nfoReadable = false, .to = 0, .song = 0},
        ModeSwitchCase{.name = "HiddenF3NoFile", .from = 2, .trigger = Trigger::F3, .nfoReadable = false, .to = 2, .song = 0}),
    [](const ::testing::TestParamInfo<ModeSwitchCase>& info) { return std::string(info.param.name); });

using ModeRoundTripTest = ShowTest;

// Leaving the viewer always returns to the main part, also when it was entered from the hidden part.
TEST_F(ModeRoundTripTest, ViewerToHiddenToViewerToMain) {
  WriteNfoFile(kNfoText);
  std::vector<int> modeAtSwap;
  EventScript script;
  Append(script, 1, {KeyDown(kKeyF3), KeyUp(kKeyF3)});
  Append(script, 3, Typed("vexil"));
  Append(script, 5, {KeyDown(kKeyF3), KeyUp(kKeyF3)});
  Append(script, 7, {KeyDown(kKeyF3), KeyUp(kKeyF3)});
  RunScripted(script, 9, [&](int) { modeAtSwap.push_back(ShowMode); });

  ASSERT_GE(modeAtSwap.size(), 9u);
  EXPECT_EQ(modeAtSwap[0], 0);
  EXPECT_EQ(modeAtSwap[2], 1);
  EXPECT_EQ(modeAtSwap[4], 2);
  EXPECT_EQ(modeAtSwap[6], 1);
  EXPECT_EQ(modeAtSwap[8], 0);
  EXPECT_EQ(CallsFrom("start 107"),
            (std::vector<std::string>{"start 107", "stop 107", "free 107", "load 137", "start 137",
                                      "stop 137", "free 137", "load 139", "start 139", "stop 139",
                                      "free 139", "load 137", "start 137", "stop 137", "free 137",
                                      "load 107", "start 107"}));
}

// Key repeat on F3 toggles the viewer on and off again, switching the module every time.
TEST_F(ModeRoundTripTest, HeldF3TogglesOnEveryRepeat) {
  WriteNfoFile(kNfoText);
  EventScript script;
  Append(script, 1, {KeyDown(kKeyF3), KeyDown(kKeyF3), KeyDown(kKeyF3), KeyUp(kKeyF3)});
  RunScripted(script, 3);
  EXPECT_EQ(ShowMode, 1);
  EXPECT_EQ(CallsFrom("start 107"),
            (std::vector<std::string>{"start 107", "stop 107", "free 107", "load 137", "start 137",
                                      "stop 137", "free 137", "load 107", "start 107", "stop 107",
                                      "free 107", "load 137", "start 137"}));
}

// Every replaced module is freed: after many switches only the playing one is held.
TEST_F(ModeRoundTripTest, ThousandSwitchesHoldOneModule) {
  WriteNfoFile(kNfoText);
  std::vector<PlatformEvent> presses(1000, KeyDown(kKeyF3));
  EventScript script;
  Append(script, 1, presses);
  RunScripted(script, 2);
  EXPECT_EQ(ShowMode, 0);
  EXPECT_EQ(playerLog.live.size(), 1u);
  EXPECT_EQ(playerLog.badCalls, 0);
  ASSERT_NE(currentSong, nullptr);
  EXPECT_EQ(playerLog.live.at(currentSong), 107);
}

using FailedLoadTest = ShowTest;

// A module that does not load is reported on standard output; the show goes on
// silent and the music key then only flips the flag.
TEST_F(FailedLoadTest, SwitchToUnloadableModuleGoesOnSilent) {
  WriteNfoFile(kNfoText);
  playerLog.unloadable = {137};
  EventScript script;
  Append(script, 1, {KeyDown(kKeyF3), KeyUp(kKeyF3)});
  Press(script, 3, kKeyLetterM);
  int lastTurn = -1;
  RunScripted(script, 6, [&](int turn) { lastTurn = turn; });

  EXPECT_EQ(ShowMode, 1);
  EXPECT_EQ(currentSong, nullptr);
  EXPECT_TRUE(musicMuted);
  EXPECT_EQ(lastTurn, 5) << "frames go on after the failed load";
  EXPECT_EQ(CallsFrom("start 107"),
            (std::vector<std::string>{"start 107", "stop 107", "free 107", "load 137"}));
  EXPECT_EQ(HeadlessConsoleOutput(), "\n Error load File .xm\n");
}

TEST_F(FailedLoadTest, UnloadableFirstModuleIsReportedAndNothingStarts) {
  playerLog.unloadable = {107};
  RunScripted({}, 3);
  EXPECT_EQ(currentSong, nullptr);
  EXPECT_EQ(playerLog.calls, (std::vector<std::string>{"load 107"}));
  EXPECT_EQ(HeadlessConsoleOutput(), "\n Error load File .xm\n");
}

// Coming back to a mode whose module loads again brings the music back.
TEST_F(FailedLoadTest, NextSwitchAfterFailureLoadsAndStarts) {
  WriteNfoFile(kNfoText);
  playerLog.unloadable = {137};
  EventScript script;
  Append(script, 1, {KeyDown(kKeyF3)});
  Append(script, 2, {KeyDown(kKeyF3)});
  RunScripted(script, 4);
  EXPECT_EQ(ShowMode, 0);
  EXPECT_EQ(CallsFrom("load 137"), (std::vector<std::string>{"load 137", "load 107", "start 107"}));
  EXPECT_EQ(playerLog.badCalls, 0);
}

}  // namespace
