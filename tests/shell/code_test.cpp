// The hidden part's five-letter code typed as characters.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "shell/show_state.h"
#include "show_driver.h"

namespace {

struct CodeCase {
  const char* name;
  const char* typed;
  int mode;          // ShowMode afterwards
  int codePosition;  // letters of the next attempt matched so far
};

class CodeTest : public ShowTest, public ::testing::WithParamInterface<CodeCase> {};

// Matching is case-sensitive, and a wrong letter ends the attempt without
// counting as the first letter of a new one.
TEST_P(CodeTest, TypedTextSwitchesOnlyOnTheExactCode) {
  const CodeCase& c = GetParam();
  EventScript script;
  Append(script, 1, Typed(c.typed));
  RunScripted(script, 3);
  EXPECT_EQ(ShowMode, c.mode);
  EXPECT_EQ(codePosition, c.codePosition);
}

INSTANTIATE_TEST_SUITE_P(
    Typing, CodeTest,
    ::testing::Values(CodeCase{.name = "Exact", .typed = "vexil", .mode = 2, .codePosition = 0},
                      CodeCase{.name = "Uppercase", .typed = "VEXIL", .mode = 0, .codePosition = 0},
                      CodeCase{.name = "FirstCapital", .typed = "Vexil", .mode = 0, .codePosition = 0},
                      CodeCase{.name = "FirstLetterTwice", .typed = "vvexil", .mode = 0, .codePosition = 0},
                      CodeCase{.name = "FirstLetterTwiceThenAgain", .typed = "vvexilvexil", .mode = 2, .codePosition = 0},
                      CodeCase{.name = "TwiceSwitchesBack", .typed = "vexilvexil", .mode = 0, .codePosition = 0},
                      CodeCase{.name = "FourLetters", .typed = "vexi", .mode = 0, .codePosition = 4},
                      CodeCase{.name = "AfterNoise", .typed = "abvexil", .mode = 2, .codePosition = 0},
                      CodeCase{.name = "BrokenInTheMiddle", .typed = "vexvexil", .mode = 0, .codePosition = 0}),
    [](const ::testing::TestParamInfo<CodeCase>& info) { return std::string(info.param.name); });

using CodeProgressTest = ShowTest;

// The letters typed so far survive the re-creation of the window by F1.
TEST_F(CodeProgressTest, PositionSurvivesFullscreenToggle) {
  EventScript script;
  Append(script, 1, Typed("vex"));
  Press(script, 2, kKeyF1);
  Append(script, 4, Typed("il"));
  int positionAfterToggle = -1;
  RunScripted(script, 6, [&](int turn) {
    if (turn == 3) positionAfterToggle = codePosition;
  });
  EXPECT_EQ(positionAfterToggle, 3);
  EXPECT_TRUE(fullscreen);
  EXPECT_EQ(ShowMode, 2);
}

// Characters beyond one byte are compared in full: U+0176 does not count as 'v'.
TEST_F(CodeProgressTest, WideCharacterDoesNotMatchItsLowByte) {
  EventScript script;
  Append(script, 1, {Char(0x176)});
  Append(script, 1, Typed("exil"));
  RunScripted(script, 3);
  EXPECT_EQ(ShowMode, 0);
}

}  // namespace
