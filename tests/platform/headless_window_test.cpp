// The headless backend's window, context, scripted input, recorded output,
// injected failures, virtual clock and frame read-back.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

// Fixture shared by the headless tests; the parameterised suites below derive from it so every
// case gets the same reset.
class HeadlessWindowTest : public ::testing::Test {
 protected:
  // The backend keeps queued events, scripted answers, the injected failure, window state and the
  // virtual clock between calls, so resetting both before and after each test keeps one test's
  // leftovers from reaching the next.
  void SetUp() override { HeadlessReset(); }
  void TearDown() override { HeadlessReset(); }
};

// The creation steps in the order the shell runs them.
bool OpenWindowAndContext(bool fullscreen) {
  // Each step stops the chain on failure and returns false without undoing the steps before it;
  // fullscreen only adds the display switch before the window is made.
  if (!RegisterWindowClass()) return false;
  if (fullscreen && !SwitchToFullscreenDisplay()) return false;
  if (!CreateShowWindow(fullscreen) || !AcquireDeviceContext()) return false;
  // A pixel format of 0 means none was offered, as the out-of-order test shows when no device
  // context exists yet.
  const int format = ChoosePixelFormat();
  if (format == 0 || !SetPixelFormat(format)) return false;
  if (!CreateRenderingContext() || !MakeRenderingContextCurrent()) return false;
  // Reached only when every earlier step succeeded.
  ShowAndFocusWindow();
  return true;
}

void UseSceneProjection() {
  // Maps scene units one to one onto the viewport with y growing upward, so scene (0,0) is the
  // bottom-left pixel; z between -100 and 100 is kept.
  glViewport(0, 0, kSceneWidth, kSceneHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, kSceneWidth, 0, kSceneHeight, -100, 100);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// Byte colour compared with the defaulted == (C++20) and printed by the operator<< below, so
// failures show readable channel values.
struct Rgba {
  uint8_t r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

Rgba PixelAt(const std::vector<uint8_t>& frame, int x, int row) {
  // Treats the frame as rows of kSceneWidth pixels, 4 bytes each in r,g,b,a order; for a width of
  // 1024, x 10 on row 10 starts at byte (10*1024+10)*4 = 41000. x and row must lie inside the
  // frame, since frame[] is indexed unchecked.
  const size_t at = (static_cast<size_t>(row) * kSceneWidth + static_cast<size_t>(x)) * 4;
  return {frame[at], frame[at + 1], frame[at + 2], frame[at + 3]};
}

std::ostream& operator<<(std::ostream& out, const Rgba& c) {
  // The int() casts make the uint8_t channels print as numbers rather than as characters.
  return out << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

// Only type and key are set; every other field keeps PlatformEvent's defaults.
PlatformEvent KeyEvent(EventType type, uint32_t key) {
  PlatformEvent event;
  event.type = type;
  event.key = key;
  return event;
}

// The three key events must come back first in, first out, and the quit posted after them is
// delivered last, carrying its exit code.
TEST_F(HeadlessWindowTest, EventsComeOutInTheOrderTheyWereQueuedAndQuitAfterThem) {
  HeadlessQueueEvent(KeyEvent(EventType::KeyDown, kKeyF3));
  HeadlessQueueEvent(KeyEvent(EventType::Char, 'v'));
  HeadlessQueueEvent(KeyEvent(EventType::KeyUp, kKeyF3));
  PostQuit(7);

  const std::vector<std::pair<EventType, uint32_t>> expected = {
      {EventType::KeyDown, kKeyF3}, {EventType::Char, 'v'}, {EventType::KeyUp, kKeyF3}};
  PlatformEvent event;
  for (const auto& [type, key] : expected) {
    ASSERT_TRUE(PollEvent(event));
    EXPECT_EQ(event.type, type);
    EXPECT_EQ(event.key, key);
  }
  ASSERT_TRUE(PollEvent(event));
  EXPECT_EQ(event.type, EventType::Quit);
  EXPECT_EQ(event.exitCode, 7);
  // Once the quit has been delivered the queue is empty.
  EXPECT_FALSE(PollEvent(event));
}

// Reset must discard queued events, not only the window state.
TEST_F(HeadlessWindowTest, ResetDropsPendingEvents) {
  HeadlessQueueEvent(KeyEvent(EventType::KeyDown, kKeyEscape));
  HeadlessReset();
  PlatformEvent event;
  EXPECT_FALSE(PollEvent(event));
}

// One message-box case: the answers scripted before the box is shown, and the answer the box must
// return.
struct BoxCase {
  const char* name;
  MessageButtons buttons;
  std::vector<MessageAnswer> script;
  MessageAnswer expected;
};
// googletest prints a parameter through PrintTo in failure messages; printing the name avoids a
// byte dump of the struct.
void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }


class HeadlessMessageBoxTest : public HeadlessWindowTest,
                               public ::testing::WithParamInterface<BoxCase> {};

TEST_P(HeadlessMessageBoxTest, AnswersFromTheScriptOrTheSafeDefault) {
  const BoxCase& box = GetParam();
  // Answers queue up in order; a box takes at most one from the front.
  for (MessageAnswer answer : box.script) HeadlessQueueAnswer(answer);
  // With no script a Yes/No box answers No and an Ok box answers Ok; a scripted answer, even
  // Failed, wins over that default, and in FirstOfSeveral the second answer is left unused.
  EXPECT_EQ(ShowMessageBox("Question?", "Caption", box.buttons, MessageIcon::Question),
            box.expected);
}

// The lambda turns each case's name into its test name, so names must stay unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, HeadlessMessageBoxTest,
    ::testing::Values(
        BoxCase{.name = "YesNoUnscriptedIsNo", .buttons = MessageButtons::YesNo, .script = {},
                .expected = MessageAnswer::No},
        BoxCase{.name = "OkUnscriptedIsOk", .buttons = MessageButtons::Ok, .script = {},
                .expected = MessageAnswer::Ok},
        BoxCase{.name = "ScriptedYes", .buttons = MessageButtons::YesNo,
                .script = {MessageAnswer::Yes}, .expected = MessageAnswer::Yes},
        BoxCase{.name = "ScriptedFailure", .buttons = MessageButtons::YesNo,
                .script = {MessageAnswer::Failed}, .expected = MessageAnswer::Failed},
        BoxCase{.name = "FirstOfSeveral", .buttons = MessageButtons::YesNo,
                .script = {MessageAnswer::Yes, MessageAnswer::No}, .expected = MessageAnswer::Yes}),
    [](const auto& info) { return std::string(info.param.name); });

// The two scripted answers feed the first two boxes; the third finds the script empty and falls
// back to Ok for its Ok button.
TEST_F(HeadlessWindowTest, EveryBoxIsRecordedWithItsAnswerAndScriptedAnswersAreUsedInOrder) {
  HeadlessQueueAnswer(MessageAnswer::Yes);
  HeadlessQueueAnswer(MessageAnswer::No);
  ShowMessageBox("first", "A", MessageButtons::YesNo, MessageIcon::Question);
  ShowMessageBox("second", "B", MessageButtons::YesNo, MessageIcon::Exclamation);
  ShowMessageBox("third", "C", MessageButtons::Ok, MessageIcon::Stop);

  const std::vector<RecordedMessageBox> expected = {
      {.text = "first", .caption = "A", .buttons = MessageButtons::YesNo,
       .icon = MessageIcon::Question, .answer = MessageAnswer::Yes},
      {.text = "second", .caption = "B", .buttons = MessageButtons::YesNo,
       .icon = MessageIcon::Exclamation, .answer = MessageAnswer::No},
      {.text = "third", .caption = "C", .buttons = MessageButtons::Ok,
       .icon = MessageIcon::Stop, .answer = MessageAnswer::Ok},
  };
  // Every box is recorded, in the order shown, together with the answer it returned.
  const auto& boxes = HeadlessMessageBoxes();
  ASSERT_EQ(boxes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    // The streamed index tells which box differed.
    EXPECT_EQ(boxes[i].text, expected[i].text) << i;
    EXPECT_EQ(boxes[i].caption, expected[i].caption) << i;
    EXPECT_EQ(boxes[i].buttons, expected[i].buttons) << i;
    EXPECT_EQ(boxes[i].icon, expected[i].icon) << i;
    EXPECT_EQ(boxes[i].answer, expected[i].answer) << i;
  }
}

// Each HideConsole call becomes one entry, its argument after "HideConsole ", while ConsoleWrite
// text is appended as is, newlines included, into one string.
TEST_F(HeadlessWindowTest, ConsoleCallsAreRecordedOneLineEachAndOutputIsKeptInFull) {
  HideConsole("Windows Console");
  HideConsole("again");
  ConsoleWrite("\n Error load File .xm\n");
  ConsoleWrite("cnta2 : 3\n");
  EXPECT_EQ(HeadlessConsoleCalls(),
            (std::vector<std::string>{"HideConsole Windows Console", "HideConsole again"}));
  EXPECT_EQ(HeadlessConsoleOutput(), "\n Error load File .xm\ncnta2 : 3\n");
}

// Each creation step can be made to fail on its own: the steps before it still
// succeed, it fails every time, and it works again once the failure is cleared.
struct StepCase {
  const char* name;
  // The step whose failure is injected through HeadlessFailStep.
  HeadlessStep step;
  int failingIndex;  // position in the creation sequence below
};
void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }


class HeadlessFailureTest : public HeadlessWindowTest,
                            public ::testing::WithParamInterface<StepCase> {};

TEST_P(HeadlessFailureTest, OnlyTheInjectedStepFails) {
  // Captured by reference by both the choose and the set lambdas, so SetPixelFormat receives the
  // number ChoosePixelFormat just returned.
  int format = 0;
  // Index order matches failingIndex in the cases below; the display switch comes before the
  // window, as in OpenWindowAndContext.
  const std::vector<std::function<bool()>> sequence = {
      [] { return RegisterWindowClass(); },
      [] { return SwitchToFullscreenDisplay(); },
      [] { return CreateShowWindow(true); },
      [] { return AcquireDeviceContext(); },
      [&] { return (format = ChoosePixelFormat()) != 0; },
      [&] { return SetPixelFormat(format); },
      [] { return CreateRenderingContext(); },
      [] { return MakeRenderingContextCurrent(); },
  };
  const StepCase& failure = GetParam();
  HeadlessFailStep(failure.step);
  // ASSERT stops the test if any step before the injected one fails, since the later steps need it
  // done.
  for (int i = 0; i < failure.failingIndex; ++i) ASSERT_TRUE(sequence[i]()) << "step " << i;
  EXPECT_FALSE(sequence[failure.failingIndex]());
  // Calling again checks that the failure is not used up by one call.
  EXPECT_FALSE(sequence[failure.failingIndex]()) << "a failure stays until cleared";
  // HeadlessStep::None clears the injected failure.
  HeadlessFailStep(HeadlessStep::None);
  // Resumes at the failed step rather than from the start: steps already done would now fail, as
  // creating a second window does in the out-of-order test.
  for (size_t i = failure.failingIndex; i < sequence.size(); ++i) {
    EXPECT_TRUE(sequence[i]()) << "step " << i;
  }
  // Finishing the chain after recovery leaves a current context.
  EXPECT_TRUE(HeadlessWindow().contextCurrent);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, HeadlessFailureTest,
    ::testing::Values(
        StepCase{.name = "RegisterClass", .step = HeadlessStep::RegisterClass, .failingIndex = 0},
        StepCase{.name = "DisplayChange", .step = HeadlessStep::DisplayChange, .failingIndex = 1},
        StepCase{.name = "CreateWindow", .step = HeadlessStep::CreateWindow, .failingIndex = 2},
        StepCase{.name = "DeviceContext", .step = HeadlessStep::DeviceContext, .failingIndex = 3},
        StepCase{.name = "ChoosePixelFormat", .step = HeadlessStep::ChoosePixelFormat,
                 .failingIndex = 4},
        StepCase{.name = "SetPixelFormat", .step = HeadlessStep::SetPixelFormat,
                 .failingIndex = 5},
        StepCase{.name = "CreateContext", .step = HeadlessStep::CreateContext, .failingIndex = 6},
        StepCase{.name = "MakeCurrent", .step = HeadlessStep::MakeCurrent, .failingIndex = 7}),
    [](const auto& info) { return std::string(info.param.name); });

// Each call checks one precondition: class before window, window before device context, device
// context before choosing a format, a set format before a context, a context before making it
// current, and no window left before unregistering.
TEST_F(HeadlessWindowTest, StepsOutOfOrderFailAsTheirWindowsCounterpartsDo) {
  EXPECT_FALSE(CreateShowWindow(false)) << "no class registered";
  ASSERT_TRUE(RegisterWindowClass());
  EXPECT_FALSE(AcquireDeviceContext()) << "no window";
  ASSERT_TRUE(CreateShowWindow(false));
  // Only one window may exist at a time.
  EXPECT_FALSE(CreateShowWindow(false)) << "the one window exists already";
  EXPECT_EQ(ChoosePixelFormat(), 0) << "no device context";
  ASSERT_TRUE(AcquireDeviceContext());
  EXPECT_FALSE(CreateRenderingContext()) << "no pixel format set";
  // Any number other than the one offered is refused.
  EXPECT_FALSE(SetPixelFormat(ChoosePixelFormat() + 1)) << "no such format";
  EXPECT_FALSE(MakeRenderingContextCurrent()) << "no context";
  // Unregistering fails while the window created above still exists.
  EXPECT_FALSE(UnregisterWindowClass()) << "a window of the class is left";
}

TEST_F(HeadlessWindowTest, WindowedClientAreaIs1024By768AndOpensWithoutTouchingTheDisplay) {
  // Opening windowed never calls SwitchToFullscreenDisplay, so fullscreenDisplay stays false.
  ASSERT_TRUE(OpenWindowAndContext(false));
  const HeadlessWindowState state = HeadlessWindow();
  EXPECT_TRUE(state.windowExists);
  EXPECT_TRUE(state.contextCurrent);
  EXPECT_FALSE(state.fullscreenDisplay);
  EXPECT_EQ(state.clientWidth, 1024);
  EXPECT_EQ(state.clientHeight, 768);
  int width = 0;
  int height = 0;
  GetDrawableSize(width, height);
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 768);
  // The read-back holds 4 bytes per pixel: 1024 * 768 * 4 = 3145728 bytes.
  EXPECT_EQ(HeadlessReadFrame().size(), size_t{1024} * 768 * 4);
}

TEST_F(HeadlessWindowTest, FullScreenSwitchesTheDisplayAndRestoreSwitchesBack) {
  ASSERT_TRUE(OpenWindowAndContext(true));
  EXPECT_TRUE(HeadlessWindow().fullscreenDisplay);
  // Fullscreen keeps the same 1024 by 768 client area.
  EXPECT_EQ(HeadlessWindow().clientWidth, 1024);
  EXPECT_EQ(HeadlessWindow().clientHeight, 768);
  ShowMouseCursor(false);
  EXPECT_FALSE(HeadlessWindow().cursorVisible);

  // RestoreDisplayMode clears fullscreenDisplay; the cursor has to be shown again by its own call.
  RestoreDisplayMode();
  ShowMouseCursor(true);
  EXPECT_FALSE(HeadlessWindow().fullscreenDisplay);
  EXPECT_TRUE(HeadlessWindow().cursorVisible);
}

TEST_F(HeadlessWindowTest, RefusedDisplayChangeLeavesTheDisplayAlone) {
  // The injected failure makes only the display switch fail, and fullscreenDisplay must stay false
  // after it.
  HeadlessFailStep(HeadlessStep::DisplayChange);
  ASSERT_TRUE(RegisterWindowClass());
  EXPECT_FALSE(SwitchToFullscreenDisplay());
  EXPECT_FALSE(HeadlessWindow().fullscreenDisplay);
  EXPECT_TRUE(CreateShowWindow(false)) << "windowed still works";
}

TEST_F(HeadlessWindowTest, ClosingInTheShellsOrderReleasesEverythingAndCanOpenAgain) {
  ASSERT_TRUE(OpenWindowAndContext(true));
  // Teardown runs in reverse of creation: display, current context, context, device context,
  // window, class.
  RestoreDisplayMode();
  EXPECT_TRUE(ReleaseRenderingContext());
  EXPECT_TRUE(DeleteRenderingContext());
  EXPECT_TRUE(ReleaseDeviceContext());
  EXPECT_TRUE(DestroyShowWindow());
  EXPECT_TRUE(UnregisterWindowClass());
  const HeadlessWindowState closed = HeadlessWindow();
  EXPECT_FALSE(closed.classRegistered);
  EXPECT_FALSE(closed.windowExists);
  EXPECT_FALSE(closed.contextCurrent);
  // A second delete or destroy fails because nothing is left to act on.
  EXPECT_FALSE(DeleteRenderingContext()) << "nothing left to delete";
  EXPECT_FALSE(DestroyShowWindow()) << "nothing left to destroy";
  // After a full close the same creation chain works again.
  EXPECT_TRUE(OpenWindowAndContext(false));
  EXPECT_TRUE(HeadlessWindow().contextCurrent);
}

TEST_F(HeadlessWindowTest, ReadBackGivesTheClearedColour) {
  ASSERT_TRUE(OpenWindowAndContext(false));
  // Each channel is a byte value over 255, so the 8-bit buffer should give back 0x20, 0x80, 0xC0
  // and 0xFF exactly.
  glClearColor(0x20 / 255.0f, 0x80 / 255.0f, 0xC0 / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const std::vector<uint8_t> frame = HeadlessReadFrame();
  ASSERT_EQ(frame.size(), size_t{1024} * 768 * 4);
  const Rgba clear{0x20, 0x80, 0xC0, 0xFF};
  // The four corners and the centre cover both ends of every row and column.
  for (auto [x, row] : {std::pair{0, 0}, {1023, 0}, {0, 767}, {1023, 767}, {512, 384}}) {
    EXPECT_EQ(PixelAt(frame, x, row), clear) << x << "," << row;
  }
}

// Scene y grows upward; the read-back's first row is the top of the picture.
TEST_F(HeadlessWindowTest, ReadBackOfADrawnQuadIsTopRowFirst) {
  ASSERT_TRUE(OpenWindowAndContext(false));
  // From here scene y = 0 is the bottom row of the viewport.
  UseSceneProjection();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3f(1, 0, 0);
  // A pixel is filled when its centre lies inside, so the quad covers centres x 100.5 to 199.5 and
  // y 600.5 to 699.5.
  glBegin(GL_QUADS);  // x 100..200, y 600..700: near the top left of the picture
  glVertex2f(100, 600);
  glVertex2f(200, 600);
  glVertex2f(200, 700);
  glVertex2f(100, 700);
  glEnd();
  const std::vector<uint8_t> frame = HeadlessReadFrame();
  ASSERT_EQ(frame.size(), size_t{1024} * 768 * 4);
  const Rgba red{255, 0, 0, 255};
  const Rgba black{0, 0, 0, 255};
  // Read-back row 0 is the top, so scene y maps to row 767 - y; y 650 lands on row 117.
  EXPECT_EQ(PixelAt(frame, 150, 767 - 650), red);
  EXPECT_EQ(PixelAt(frame, 100, 767 - 600), red) << "bottom-left corner pixel is inside";
  EXPECT_EQ(PixelAt(frame, 99, 767 - 650), black);
  EXPECT_EQ(PixelAt(frame, 200, 767 - 650), black) << "right edge is outside";
  // Row 650 is scene y 117, far below the quad; it would be red only if rows came back bottom
  // first.
  EXPECT_EQ(PixelAt(frame, 150, 650), black) << "not mirrored to the bottom";
  EXPECT_EQ(PixelAt(frame, 150, 767 - 599), black);
  EXPECT_EQ(PixelAt(frame, 150, 767 - 700), black) << "top edge is outside";
}

// What the drawing code relies on: a 16-bit depth buffer, 8 bits per colour, and
// the back buffer accepted as the read buffer.
TEST_F(HeadlessWindowTest, ContextHasTheShowsPixelFormat) {
  ASSERT_TRUE(OpenWindowAndContext(false));
  GLint depthBits = 0;
  GLint redBits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  glGetIntegerv(GL_RED_BITS, &redBits);
  EXPECT_EQ(depthBits, 16);
  EXPECT_EQ(redBits, 8);
  // Selecting the back buffer for reading must raise no GL error.
  glReadBuffer(GL_BACK);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Without a context the read-back returns an empty vector rather than a frame.
TEST_F(HeadlessWindowTest, ReadBackWithoutAContextIsEmpty) {
  EXPECT_TRUE(HeadlessReadFrame().empty());
}

TEST_F(HeadlessWindowTest, SwapHookSeesTheFrameBeforeTheSwap) {
  ASSERT_TRUE(OpenWindowAndContext(false));
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  std::vector<Rgba> seen;
  // The hook runs inside each SwapShowBuffers before the buffers swap, so it reads the green frame
  // cleared above.
  HeadlessOnSwap([&] { seen.push_back(PixelAt(HeadlessReadFrame(), 10, 10)); });
  SwapShowBuffers();
  SwapShowBuffers();
  ASSERT_EQ(seen.size(), 2u);
  // The cleared green (0,1,0,1) reads back as 0,255,0,255.
  EXPECT_EQ(seen[0], (Rgba{0, 255, 0, 255}));
  // swapCount counts every SwapShowBuffers call.
  EXPECT_EQ(HeadlessWindow().swapCount, 2);
}

// A swap waits for the frame, as a real one does: the software renderer must not
// queue frames (and their memory) behind the show.
TEST_F(HeadlessWindowTest, SwapFinishesTheFramesWork) {
  ASSERT_TRUE(OpenWindowAndContext(false));
  UseSceneProjection();
  // Blending makes each layer depend on the pixels drawn beneath it.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (int layer = 0; layer < 40; ++layer) {  // enough blended fill to keep a renderer busy
    // The colour differs per layer: red alternates 0 and 1, blue steps 1, 0.5, 0, and alpha 0.3
    // keeps every layer partly see-through.
    glColor4f(layer % 2, 0.5f, 1.0f - static_cast<float>(layer % 3) / 2.0f, 0.3f);
    glBegin(GL_QUADS);
    glVertex2f(0, 0);
    glVertex2f(kSceneWidth, 0);
    glVertex2f(kSceneWidth, kSceneHeight);
    glVertex2f(0, kSceneHeight);
    glEnd();
  }
  // The fence follows all 40 quads, so it signals only once they are all drawn.
  GLsync drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  ASSERT_NE(drawn, nullptr);
  SwapShowBuffers();
  // A zero timeout only polls: GL_ALREADY_SIGNALED shows the swap itself waited for the drawing to
  // finish.
  EXPECT_EQ(glClientWaitSync(drawn, 0, 0), static_cast<GLenum>(GL_ALREADY_SIGNALED));
  glDeleteSync(drawn);
}

// Sleeps made in order on the test thread, and the virtual clock in ms expected after them.
struct SleepCase {
  const char* name;
  std::vector<uint32_t> sleeps;
  uint32_t clock;
};
void PrintTo(const SleepCase& c, std::ostream* out) { *out << c.name; }


class HeadlessClockTest : public HeadlessWindowTest,
                          public ::testing::WithParamInterface<SleepCase> {};

TEST_P(HeadlessClockTest, MainThreadSleepsAdvanceTheClockByExactlyTheirLength) {
  // Sleeps on the test thread move the virtual clock instead of waiting.
  for (uint32_t ms : GetParam().sleeps) SleepMs(ms);
  EXPECT_EQ(HeadlessClockMs(), GetParam().clock);
  // ProcessClockMs reads the same virtual clock.
  EXPECT_EQ(ProcessClockMs(), GetParam().clock);
}

// ThreeFramesAndAPoll adds 16 + 16 + 16 + 5 = 53; zero-length sleeps add nothing; an hour is
// 3600000 ms.
INSTANTIATE_TEST_SUITE_P(
    Sleeps, HeadlessClockTest,
    ::testing::Values(SleepCase{.name = "None", .sleeps = {}, .clock = 0},
                      SleepCase{.name = "OneFrame", .sleeps = {16}, .clock = 16},
                      SleepCase{.name = "ThreeFramesAndAPoll", .sleeps = {16, 16, 16, 5}, .clock = 53},
                      SleepCase{.name = "ZeroIsNothing", .sleeps = {0, 0}, .clock = 0},
                      SleepCase{.name = "AnHour", .sleeps = {3600000}, .clock = 3600000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeadlessWindowTest, OtherThreadsSleepInRealTimeWithoutMovingTheClock) {
  SleepMs(16);
  // A sleep on another thread waits in real time and leaves the clock at 16.
  std::thread other([] { SleepMs(20); });
  other.join();
  EXPECT_EQ(ProcessClockMs(), 16u);
  // HeadlessAdvanceClock moves the clock without any sleep: 16 + 4 = 20.
  HeadlessAdvanceClock(4);
  EXPECT_EQ(ProcessClockMs(), 20u);
  // Reset returns the clock to zero.
  HeadlessReset();
  EXPECT_EQ(ProcessClockMs(), 0u);
}

}  // namespace
