// The start-up question, the display change and the window's creation steps,
// each failure with its own message box.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "shell/run_show.h"
#include "shell/show_state.h"
#include "show_driver.h"

namespace {

// Text of the first box at start-up, whose caption is "Start FullScreen?".
const char* const kStartQuestion = "Would You Like To Run In Fullscreen Mode?";
// Text of the box shown when the display change is refused.
const char* const kDisplayQuestion =
    "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?";

// Compares all four recorded fields of one message box.
void ExpectBox(const RecordedMessageBox& box, const std::string& text, const std::string& caption,
               MessageButtons buttons, MessageIcon icon) {
  EXPECT_EQ(box.text, text);
  EXPECT_EQ(box.caption, caption);
  EXPECT_EQ(box.buttons, buttons);
  EXPECT_EQ(box.icon, icon);
}

using StartQuestionTest = ShowTest;

// The queued No answers the start question. The state is sampled at every swap, so `during` holds
// the window as it was at the last frame drawn.
TEST_F(StartQuestionTest, NoOpensWindowedClientOf1024By768) {
  HeadlessQueueAnswer(MessageAnswer::No);
  HeadlessWindowState during;
  RunScripted({}, 2, [&](int) { during = HeadlessWindow(); });
  ASSERT_EQ(HeadlessMessageBoxes().size(), 1u);
  ExpectBox(HeadlessMessageBoxes()[0], kStartQuestion, "Start FullScreen?", MessageButtons::YesNo,
            MessageIcon::Question);
  // The console is hidden exactly once, with that title.
  EXPECT_EQ(HeadlessConsoleCalls(), (std::vector<std::string>{"HideConsole Windows Console"}));
  EXPECT_FALSE(fullscreen);
  EXPECT_TRUE(during.windowExists);
  EXPECT_FALSE(during.fullscreenDisplay);
  EXPECT_EQ(during.clientWidth, 1024);
  EXPECT_EQ(during.clientHeight, 768);
  EXPECT_TRUE(during.contextCurrent);
}

struct AnswerCase {
  const char* name;
  MessageAnswer answer;
};

// Parameterised over answers other than No: Yes, and Failed, where the box could not be shown.
class FullscreenAnswerTest : public ShowTest, public ::testing::WithParamInterface<AnswerCase> {};

// Any answer but No tries full screen; closing restores display and cursor.
TEST_P(FullscreenAnswerTest, RunsFullscreenAndRestoresOnClose) {
  HeadlessQueueAnswer(GetParam().answer);
  HeadlessWindowState during;
  RunScripted({}, 2, [&](int) { during = HeadlessWindow(); });
  EXPECT_TRUE(fullscreen);
  EXPECT_TRUE(during.fullscreenDisplay);
  EXPECT_FALSE(during.cursorVisible);
  // Read after RunShow has returned, so it shows the state after closing.
  const HeadlessWindowState after = HeadlessWindow();
  EXPECT_FALSE(after.fullscreenDisplay);
  EXPECT_TRUE(after.cursorVisible);
  EXPECT_FALSE(after.windowExists);
  EXPECT_FALSE(after.classRegistered);
}

INSTANTIATE_TEST_SUITE_P(Answers, FullscreenAnswerTest,
                         ::testing::Values(AnswerCase{.name = "Yes", .answer = MessageAnswer::Yes},
                                           AnswerCase{.name = "NoBoxShown", .answer = MessageAnswer::Failed}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

using DisplayChangeTest = ShowTest;

// A refused display change accepted as windowed clears the full-screen flag.
TEST_F(DisplayChangeTest, RefusedThenYesRunsWindowed) {
  // The first Yes answers the start question, so full screen is tried. The second Yes answers the
  // display question and accepts windowed mode.
  HeadlessFailStep(HeadlessStep::DisplayChange);
  HeadlessQueueAnswer(MessageAnswer::Yes);
  HeadlessQueueAnswer(MessageAnswer::Yes);
  HeadlessWindowState during;
  const int result = RunScripted({}, 2, [&](int) { during = HeadlessWindow(); });
  ASSERT_EQ(HeadlessMessageBoxes().size(), 2u);
  ExpectBox(HeadlessMessageBoxes()[1], kDisplayQuestion, " GL", MessageButtons::YesNo, MessageIcon::Exclamation);
  EXPECT_FALSE(fullscreen);
  EXPECT_TRUE(during.windowExists);
  EXPECT_FALSE(during.fullscreenDisplay);
  EXPECT_TRUE(during.cursorVisible);
  // Ending by the scripted Escape, RunShow returns the Escape key code.
  EXPECT_EQ(result, kKeyEscape);
}

// Answering No to the display question adds a third box. The show then returns 0 before any swap
// and before any player call.
TEST_F(DisplayChangeTest, RefusedThenNoClosesTheProgram) {
  HeadlessFailStep(HeadlessStep::DisplayChange);
  HeadlessQueueAnswer(MessageAnswer::Yes);
  HeadlessQueueAnswer(MessageAnswer::No);
  int swaps = 0;
  const int result = RunScripted({}, 2, [&](int) { ++swaps; });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(swaps, 0);
  ASSERT_EQ(HeadlessMessageBoxes().size(), 3u);
  ExpectBox(HeadlessMessageBoxes()[2], "Program Will Now Close.", "ERROR", MessageButtons::Ok, MessageIcon::Stop);
  EXPECT_FALSE(HeadlessWindow().windowExists);
  EXPECT_TRUE(HeadlessWindow().classRegistered) << "the class stays registered on this path";
  EXPECT_TRUE(playerLog.calls.empty());
}

// A later toggle tries the display change again.
TEST_F(DisplayChangeTest, ToggleAfterWindowedFallbackTriesAgain) {
  // The display change fails only at start-up. The failure is cleared at the first swap, so the F1
  // pressed before turn 1 meets a working display change.
  HeadlessFailStep(HeadlessStep::DisplayChange);
  HeadlessQueueAnswer(MessageAnswer::Yes);
  HeadlessQueueAnswer(MessageAnswer::Yes);
  EventScript script;
  Press(script, 1, kKeyF1);
  bool fullscreenDisplayAfterToggle = false;
  RunScripted(script, 3, [&](int turn) {
    if (turn == 0) HeadlessFailStep(HeadlessStep::None);
    // Turn 2 is sampled after the toggle has taken effect.
    if (turn == 2) fullscreenDisplayAfterToggle = HeadlessWindow().fullscreenDisplay;
  });
  EXPECT_TRUE(fullscreenDisplayAfterToggle);
  EXPECT_TRUE(fullscreen);
}

struct CreationFailureCase {
  const char* name;
  HeadlessStep step;
  const char* message;
};

class CreationFailureTest : public ShowTest, public ::testing::WithParamInterface<CreationFailureCase> {};

// Each failed creation step releases what was made, then shows its own message,
// and the show ends with 0 before any module is loaded.
TEST_P(CreationFailureTest, ReportsTheStepAfterCleanUp) {
  // Each row makes one creation step fail from the start. Box 0 is the start question and box 1 is
  // the step's own error.
  const CreationFailureCase& c = GetParam();
  HeadlessFailStep(c.step);
  int swaps = 0;
  const int result = RunScripted({}, 2, [&](int) { ++swaps; });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(swaps, 0);
  ASSERT_EQ(HeadlessMessageBoxes().size(), 2u);
  ExpectBox(HeadlessMessageBoxes()[1], c.message, "ERROR", MessageButtons::Ok, MessageIcon::Exclamation);
  const HeadlessWindowState window = HeadlessWindow();
  EXPECT_FALSE(window.windowExists);
  EXPECT_FALSE(window.contextCurrent);
  EXPECT_FALSE(window.classRegistered);
  EXPECT_TRUE(playerLog.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CreationFailureTest,
    ::testing::Values(
        CreationFailureCase{.name = "CreateWindow", .step = HeadlessStep::CreateWindow, .message = "Window Creation Error."},
        CreationFailureCase{.name = "DeviceContext", .step = HeadlessStep::DeviceContext, .message = "Can't Create A GL Device Context."},
        CreationFailureCase{.name = "ChoosePixelFormat", .step = HeadlessStep::ChoosePixelFormat, .message = "Can't Find A Suitable PixelFormat."},
        CreationFailureCase{.name = "SetPixelFormat", .step = HeadlessStep::SetPixelFormat, .message = "Can't Set The PixelFormat."},
        CreationFailureCase{.name = "CreateContext", .step = HeadlessStep::CreateContext, .message = "Can't Create A GL Rendering Context."},
        CreationFailureCase{.name = "MakeCurrent", .step = HeadlessStep::MakeCurrent, .message = "Can't Activate The GL Rendering Context."}),
    [](const ::testing::TestParamInfo<CreationFailureCase>& info) { return std::string(info.param.name); });

// Registration is the first step, so only the result and the message are checked here.
TEST_F(CreationFailureTest, RegisterClassFailureReportsWithoutCleanUp) {
  HeadlessFailStep(HeadlessStep::RegisterClass);
  const int result = RunScripted({}, 2);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(HeadlessMessageBoxes().size(), 2u);
  ExpectBox(HeadlessMessageBoxes()[1], "Failed To Register The Window Class.", "ERROR", MessageButtons::Ok,
            MessageIcon::Exclamation);
}

// Full screen failing to come back after F1 ends the show with 0.
TEST_F(CreationFailureTest, ReopenFailureAfterToggleEndsTheShow) {
  // F1 comes before turn 2 with no key up. The swap of turn 2 is expected to be the last, so no
  // frame follows the failed rebuild.
  EventScript script;
  Append(script, 2, {KeyDown(kKeyF1)});
  int lastTurn = -1;
  const int result = RunScripted(script, 6, [&](int turn) {
    lastTurn = turn;
    // Armed after the first window is built, so only the rebuild meets the failing step.
    if (turn == 1) HeadlessFailStep(HeadlessStep::CreateWindow);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(lastTurn, 2);
  ASSERT_EQ(HeadlessMessageBoxes().size(), 2u);
  EXPECT_EQ(HeadlessMessageBoxes()[1].text, "Window Creation Error.");
  EXPECT_FALSE(HeadlessWindow().windowExists);
  EXPECT_FALSE(HeadlessWindow().fullscreenDisplay);
}

struct ReleaseFailureCase {
  const char* name;
  HeadlessStep step;
  std::vector<std::string> messages;
};

class ReleaseFailureTest : public ShowTest, public ::testing::WithParamInterface<ReleaseFailureCase> {};

// A release that fails at the end is reported and the tear-down goes on with the
// next handle; a window left standing also keeps its class registered.
TEST_P(ReleaseFailureTest, ReportsEachFailedReleaseAndGoesOn) {
  const ReleaseFailureCase& c = GetParam();
  // Armed at turn 1, after creation has succeeded, so only the release at close fails.
  RunScripted({}, 2, [&](int turn) {
    if (turn == 1) HeadlessFailStep(c.step);
  });
  const std::vector<RecordedMessageBox>& boxes = HeadlessMessageBoxes();
  // Box 0 is the start question, and the release messages follow in order. The DestroyWindow row
  // expects two of them.
  ASSERT_EQ(boxes.size(), 1 + c.messages.size());
  for (size_t i = 0; i < c.messages.size(); ++i) {
    ExpectBox(boxes[1 + i], c.messages[i], "SHUTDOWN ERROR", MessageButtons::Ok, MessageIcon::Information);
  }
}

// DestroyWindow is the only row with two messages; every other failed step reports just its own.
INSTANTIATE_TEST_SUITE_P(
    Steps, ReleaseFailureTest,
    ::testing::Values(
        ReleaseFailureCase{.name = "ReleaseContext", .step = HeadlessStep::ReleaseContext,
                           .messages = {"Release Of DC And RC Failed."}},
        ReleaseFailureCase{.name = "DeleteContext", .step = HeadlessStep::DeleteContext,
                           .messages = {"Release Rendering Context Failed."}},
        ReleaseFailureCase{.name = "ReleaseDeviceContext", .step = HeadlessStep::ReleaseDeviceContext,
                           .messages = {"Release Device Context Failed."}},
        ReleaseFailureCase{.name = "DestroyWindow", .step = HeadlessStep::DestroyWindow,
                           .messages = {"Could Not Release hWnd.", "Could Not Unregister Class."}},
        ReleaseFailureCase{.name = "UnregisterClass", .step = HeadlessStep::UnregisterClass,
                           .messages = {"Could Not Unregister Class."}}),
    [](const ::testing::TestParamInfo<ReleaseFailureCase>& info) { return std::string(info.param.name); });

}  // namespace
