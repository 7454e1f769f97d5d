// The win32 backend's window and context on a real (Wine) desktop: the steps
// the shell takes succeed in order, each fails without the one before it, and
// the message loop hands the window's messages over as events.
#include <gtest/gtest.h>

#include "platform/win32/win32_api.h"
// After <windows.h>, which it needs.
#include <GL/gl.h>

#include "platform/platform.h"

namespace {

// Every step of the shell's opening, in order, asserted to succeed.
void OpenWindowAndContext(bool fullscreen) {
  // Each later step needs the one before it. An ASSERT failing here leaves only this helper, which
  // is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
  ASSERT_TRUE(RegisterWindowClass());
  ASSERT_TRUE(CreateShowWindow(fullscreen));
  ASSERT_TRUE(AcquireDeviceContext());
  // The failure test shows that 0 means no format. A usable format is a positive index that is
  // then passed to SetPixelFormat.
  const int format = ChoosePixelFormat();
  ASSERT_GT(format, 0);
  ASSERT_TRUE(SetPixelFormat(format));
  ASSERT_TRUE(CreateRenderingContext());
  ASSERT_TRUE(MakeRenderingContextCurrent());
  ShowAndFocusWindow();
}

// ... and every release step, in the shell's order.
void CloseWindowAndContext() {
  // Release runs in reverse order of opening. The context is released before it is deleted, and
  // the device context before the window is destroyed. The class comes last, because unregistering
  // is refused while a window of the class exists.
  EXPECT_TRUE(ReleaseRenderingContext());
  EXPECT_TRUE(DeleteRenderingContext());
  EXPECT_TRUE(ReleaseDeviceContext());
  EXPECT_TRUE(DestroyShowWindow());
  EXPECT_TRUE(UnregisterWindowClass());
}

// Events are polled until the queue is empty and thrown away, so later checks see only what the
// test itself causes.
void DrainEvents() {
  PlatformEvent event;
  while (PollEvent(event)) {
  }
}

// A windowed show gets a drawable exactly the scene's size, and it is found by its class name and
// title.
TEST(Win32Window, OpensDrawsAndCloses) {
  ASSERT_NO_FATAL_FAILURE(OpenWindowAndContext(false));
  int width = 0;
  int height = 0;
  GetDrawableSize(width, height);
  EXPECT_EQ(width, kSceneWidth);
  EXPECT_EQ(height, kSceneHeight);
  EXPECT_NE(FindWindowA("OpenGL", "qrb42m"), nullptr) << "the window class and title the show is known by";

  GLint depthBits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  EXPECT_GE(depthBits, 16);
  // The clear colour is read back from the back buffer before the swap. Green 0.5 lands on 127 or
  // 128 depending on rounding, hence the tolerance of 1.
  glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  unsigned char pixel[4] = {};
  glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 255);
  EXPECT_NEAR(pixel[1], 128, 1);
  EXPECT_EQ(pixel[2], 0);
  SwapShowBuffers();
  DrainEvents();
  CloseWindowAndContext();
  // Once closing is done, no window with that class and title remains.
  EXPECT_EQ(FindWindowA("OpenGL", "qrb42m"), nullptr);
}

// With nothing open, every step must refuse, not crash. The second half then builds up step by
// step and checks the duplicate and out-of-order refusals along the way.
TEST(Win32Window, EachStepFailsWithoutTheOneBefore) {
  EXPECT_FALSE(AcquireDeviceContext()) << "no window";
  EXPECT_EQ(ChoosePixelFormat(), 0) << "no device context";
  EXPECT_FALSE(SetPixelFormat(1)) << "no device context";
  EXPECT_FALSE(CreateRenderingContext()) << "no pixel format";
  EXPECT_FALSE(MakeRenderingContextCurrent()) << "no rendering context";
  EXPECT_FALSE(DeleteRenderingContext()) << "no rendering context";
  EXPECT_FALSE(ReleaseDeviceContext()) << "no device context";
  EXPECT_FALSE(DestroyShowWindow()) << "no window";
  EXPECT_FALSE(UnregisterWindowClass()) << "no class";

  ASSERT_TRUE(RegisterWindowClass());
  EXPECT_FALSE(RegisterWindowClass()) << "the class exists already";
  ASSERT_TRUE(CreateShowWindow(false));
  EXPECT_FALSE(CreateShowWindow(false)) << "one show window at a time";
  EXPECT_FALSE(UnregisterWindowClass()) << "a window of the class still exists";
  ASSERT_TRUE(AcquireDeviceContext());
  // Pixel format 0 is never valid, and the failed call must leave no format set.
  EXPECT_FALSE(SetPixelFormat(0)) << "no such format";
  EXPECT_FALSE(CreateRenderingContext()) << "no pixel format set yet";
  ASSERT_TRUE(SetPixelFormat(ChoosePixelFormat()));
  ASSERT_TRUE(CreateRenderingContext());
  EXPECT_FALSE(CreateRenderingContext()) << "one context at a time";
  // ReleaseRenderingContext must still succeed here, even though this test never made the context
  // current.
  CloseWindowAndContext();
  EXPECT_FALSE(ReleaseDeviceContext()) << "released already";
  EXPECT_FALSE(DestroyShowWindow()) << "destroyed already";
}

// What the user does to the window arrives as events, in order, and the close
// button leaves the window standing.
TEST(Win32Window, MessagesArriveAsEventsInOrder) {
  ASSERT_NO_FATAL_FAILURE(OpenWindowAndContext(false));
  // Events left over from opening, such as sizing or activation, are discarded so the expected
  // sequence starts with the posted messages.
  DrainEvents();
  HWND window = FindWindowA("OpenGL", "qrb42m");
  ASSERT_NE(window, nullptr);
  // Posted messages and the quit are queued in this order, so Quit comes last and carries exit
  // code 7.
  PostMessageA(window, WM_KEYDOWN, kKeyF1, 0);
  PostMessageA(window, WM_CHAR, 'x', 0);
  PostMessageA(window, WM_KEYUP, kKeyF1, 0);
  PostMessageA(window, WM_CLOSE, 0, 0);
  PostQuit(7);

  struct Expected {
    EventType type;
    uint32_t key;
  };
  const Expected expected[] = {{EventType::KeyDown, kKeyF1},
                               {EventType::Char, 'x'},
                               {EventType::KeyUp, kKeyF1},
                               {EventType::CloseRequest, 0},
                               {EventType::Quit, 0}};
  for (const Expected& want : expected) {
    PlatformEvent event;
    // This is an ASSERT because a missing event would leave every later comparison meaningless.
    ASSERT_TRUE(PollEvent(event));
    EXPECT_EQ(event.type, want.type);
    EXPECT_EQ(event.key, want.key);
    if (event.type == EventType::Quit) {
      EXPECT_EQ(event.exitCode, 7);
    }
  }
  // WM_CLOSE only produced a CloseRequest event, so the window must still exist until the test
  // closes it.
  EXPECT_TRUE(IsWindow(window)) << "closing is the show's decision, not the window's";
  CloseWindowAndContext();
}

// In fullscreen the window sits at the origin with the scene's exact size and has the popup style,
// with no frame or caption.
TEST(Win32Window, FullscreenWindowIsAFramelessPopupAtTheOrigin) {
  ASSERT_NO_FATAL_FAILURE(OpenWindowAndContext(true));
  HWND window = FindWindowA("OpenGL", "qrb42m");
  ASSERT_NE(window, nullptr);
  RECT frame{};
  ASSERT_TRUE(GetWindowRect(window, &frame));
  EXPECT_EQ(frame.left, 0);
  EXPECT_EQ(frame.top, 0);
  EXPECT_EQ(frame.right - frame.left, kSceneWidth);
  EXPECT_EQ(frame.bottom - frame.top, kSceneHeight);
  EXPECT_NE(GetWindowLongA(window, GWL_STYLE) & static_cast<LONG>(WS_POPUP), 0);
  DrainEvents();
  CloseWindowAndContext();
}

}  // namespace
