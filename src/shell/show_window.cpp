// Opening and closing the show's window and OpenGL context, step by step with
// the message for each failed step.
#include "shell/show_window.h"

#include <GL/gl.h>

#include "effects/flag.h"
#include "effects/images.h"
#include "platform/platform.h"
#include "shell/show_state.h"
#include "text/text_strips.h"

namespace {

// What this window currently holds; each is released once by CloseShowWindow.
struct WindowHandles {
  bool window = false;
  bool deviceContext = false;
  bool renderingContext = false;
};
WindowHandles held;

const char* const kErrorCaption = "ERROR";
const char* const kShutdownCaption = "SHUTDOWN ERROR";

void ShowError(const char* text) {
  ShowMessageBox(text, kErrorCaption, MessageButtons::Ok, MessageIcon::Exclamation);
}

void ShowShutdownError(const char* text) {
  ShowMessageBox(text, kShutdownCaption, MessageButtons::Ok, MessageIcon::Information);
}

// A failure from the window's creation on: release what exists, then say what failed.
bool FailAfterCleanUp(const char* text) {
  CloseShowWindow();
  ShowError(text);
  return false;
}

// False when the user would rather close than run windowed.
bool EnterFullscreenOrAcceptWindowed() {
  if (SwitchToFullscreenDisplay()) {
    ShowMouseCursor(false);
    return true;
  }
  const MessageAnswer answer = ShowMessageBox(
      "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?",
      " GL", MessageButtons::YesNo, MessageIcon::Exclamation);
  if (answer == MessageAnswer::Yes) {
    fullscreen = false;
    return true;
  }
  ShowMessageBox("Program Will Now Close.", kErrorCaption, MessageButtons::Ok, MessageIcon::Stop);
  return false;
}

}  // namespace

void ForgetWindowHandles() { held = {}; }

bool OpenShowWindow() {
  if (!RegisterWindowClass()) {
    ShowError("Failed To Register The Window Class.");
    return false;
  }
  if (fullscreen && !EnterFullscreenOrAcceptWindowed()) return false;

  if (!CreateShowWindow(fullscreen)) return FailAfterCleanUp("Window Creation Error.");
  held.window = true;
  if (!AcquireDeviceContext()) return FailAfterCleanUp("Can't Create A GL Device Context.");
  held.deviceContext = true;
  const int format = ChoosePixelFormat();
  if (format == 0) return FailAfterCleanUp("Can't Find A Suitable PixelFormat.");
  if (!SetPixelFormat(format)) return FailAfterCleanUp("Can't Set The PixelFormat.");
  if (!CreateRenderingContext()) return FailAfterCleanUp("Can't Create A GL Rendering Context.");
  held.renderingContext = true;
  if (!MakeRenderingContextCurrent()) {
    return FailAfterCleanUp("Can't Activate The GL Rendering Context.");
  }

  ShowAndFocusWindow();
  // A window manager may give the window another size than asked for; the
  // scene is stretched over whatever is drawn.
  int width = kSceneWidth;
  int height = kSceneHeight;
  GetDrawableSize(width, height);
  if (width <= 0) width = kSceneWidth;
  if (height < 0) height = kSceneHeight;
  ResizeViewport(width, height);

  if (!InitRendering()) return FailAfterCleanUp("Initialization Failed.");
  return true;
}

void CloseShowWindow() {
  if (fullscreen) {
    RestoreDisplayMode();
    ShowMouseCursor(true);
  }
  if (held.renderingContext) {
    if (!ReleaseRenderingContext()) ShowShutdownError("Release Of DC And RC Failed.");
    if (!DeleteRenderingContext()) ShowShutdownError("Release Rendering Context Failed.");
    held.renderingContext = false;
  }
  // Forgotten after release as well, so a later clean-up never releases a stale handle.
  if (held.deviceContext) {
    if (!ReleaseDeviceContext()) ShowShutdownError("Release Device Context Failed.");
    held.deviceContext = false;
  }
  if (held.window) {
    if (!DestroyShowWindow()) ShowShutdownError("Could Not Release hWnd.");
    held.window = false;
  }
  if (!UnregisterWindowClass()) ShowShutdownError("Could Not Unregister Class.");
}

void ResizeViewport(int width, int height) {
  if (height == 0) height = 1;
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0.0, kSceneWidth, 0.0, kSceneHeight, -100.0, 100.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

bool InitRendering() {
  if (!LoadImages()) return false;
  InitFlag();
  CreateGreetingStrips();
  glShadeModel(GL_SMOOTH);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_NORMALIZE);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  return true;
}
