// The win32 backend's window: the window class, the show window and its
// procedure, the message loop, the display-mode change, message boxes, and the
// device context, pixel format and WGL context.
#include <deque>

#include "platform/platform.h"
#include "platform/win32/win32_api.h"
#include "platform/win32/win32_messages.h"

namespace {

const char* const kClassName = "OpenGL";
const char* const kTitle = "qrb42m";

// All window, device-context and GL-context handles live in this one struct, reached through
// Win32(). Each create or acquire call fills a field and its matching destroy or release call
// clears it. Later steps check the earlier fields before acting.
struct Win32Window {
  HINSTANCE instance = nullptr;
  HWND window = nullptr;
  HDC deviceContext = nullptr;
  int pixelFormat = 0;  // set on the device context, 0 before
  HGLRC renderingContext = nullptr;
  // The window procedure appends here during DispatchMessageA; PollEvent hands the events out
  // first in, first out.
  std::deque<PlatformEvent> pending;  // translated by the window procedure, not yet taken
};

// A function-local static is built on first use, so the window procedure and every exported
// function share the same state.
Win32Window& Win32() {
  static Win32Window platform;
  return platform;
}

// Double-buffered RGBA with 32 colour bits and a 16-bit depth buffer.
PIXELFORMATDESCRIPTOR ShowPixelFormat() {
  // Zero-initialised, so every field not set below stays 0. ChoosePixelFormat and SetPixelFormat
  // both build their descriptor here, so they describe the same format.
  PIXELFORMATDESCRIPTOR format{};
  format.nSize = sizeof(PIXELFORMATDESCRIPTOR);
  format.nVersion = 1;
  format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  format.iPixelType = PFD_TYPE_RGBA;
  format.cColorBits = 32;
  format.cDepthBits = 16;
  format.iLayerType = PFD_MAIN_PLANE;
  return format;
}

// Messages that TranslateWindowMessage reports as handled return 0; all others go to the default
// procedure, so moving, sizing and closing keep their usual behaviour.
LRESULT CALLBACK ShowWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (TranslateWindowMessage(message, wParam, lParam, Win32().pending)) return 0;
  return DefWindowProcA(window, message, wParam, lParam);
}

// YesNo gives MB_YESNO and any other button choice gives MB_OK. An icon outside the four cases
// leaves the style without an icon.
UINT MessageBoxStyle(MessageButtons buttons, MessageIcon icon) {
  UINT style = buttons == MessageButtons::YesNo ? MB_YESNO : MB_OK;
  switch (icon) {
    case MessageIcon::Question: return style | MB_ICONQUESTION;
    case MessageIcon::Exclamation: return style | MB_ICONEXCLAMATION;
    case MessageIcon::Stop: return style | MB_ICONSTOP;
    case MessageIcon::Information: return style | MB_ICONINFORMATION;
  }
  return style;
}

}  // namespace

// ---------------------------------------------------------------------------
// Events and message boxes.

bool PollEvent(PlatformEvent& event) {
  Win32Window& platform = Win32();
  MSG message;
  // Messages are pumped only while nothing is queued, so events from one dispatch are handed out
  // one per call before more messages are pulled. WM_QUIT never reaches the window procedure, so
  // it becomes a Quit event here carrying PostQuitMessage's code.
  while (platform.pending.empty() && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PlatformEvent quit;
      quit.type = EventType::Quit;
      quit.exitCode = static_cast<int>(message.wParam);
      platform.pending.push_back(quit);
      break;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  // If the queue is still empty after pumping, no message was waiting: the result is false and
  // event is left untouched.
  if (platform.pending.empty()) return false;
  event = platform.pending.front();
  platform.pending.pop_front();
  return true;
}

void PostQuit(int exitCode) { PostQuitMessage(exitCode); }

MessageAnswer ShowMessageBox(const char* text, const char* caption, MessageButtons buttons,
                             MessageIcon icon) {
  // A null text or caption becomes an empty string. A return of 0 on failure, or any answer other
  // than OK, Yes or No, maps to Failed.
  switch (MessageBoxA(nullptr, text ? text : "", caption ? caption : "", MessageBoxStyle(buttons, icon))) {
    case IDOK: return MessageAnswer::Ok;
    case IDYES: return MessageAnswer::Yes;
    case IDNO: return MessageAnswer::No;
    default: return MessageAnswer::Failed;
  }
}

// ---------------------------------------------------------------------------
// Display mode, window and context.

bool RegisterWindowClass() {
  Win32Window& platform = Win32();
  // The stored instance is reused by CreateWindowExA and UnregisterClassA, which must pass the
  // same one.
  platform.instance = GetModuleHandleA(nullptr);
  WNDCLASSA windowClass{};
  // CS_OWNDC gives each window of the class a private device context, so the context from
  // AcquireDeviceContext keeps the pixel format set on it.
  windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
  windowClass.lpfnWndProc = ShowWindowProc;
  windowClass.hInstance = platform.instance;
  windowClass.hIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(32517));  // IDI_WINLOGO
  windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  windowClass.lpszClassName = kClassName;
  return RegisterClassA(&windowClass) != 0;
}

// Fails while a window of the class exists, as Windows says.
bool UnregisterWindowClass() { return UnregisterClassA(kClassName, Win32().instance) != 0; }

bool SwitchToFullscreenDisplay() {
  DEVMODEA mode{};
  mode.dmSize = sizeof(DEVMODEA);
  mode.dmPelsWidth = kSceneWidth;
  mode.dmPelsHeight = kSceneHeight;
  mode.dmBitsPerPel = 32;
  // Only the fields named in dmFields are applied. CDS_FULLSCREEN makes the change temporary, and
  // RestoreDisplayMode undoes it.
  mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  return ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
}

void RestoreDisplayMode() { ChangeDisplaySettingsA(nullptr, 0); }

// ShowCursor keeps a display counter, so each hide needs a matching show before the cursor
// reappears.
void ShowMouseCursor(bool visible) { ShowCursor(visible ? TRUE : FALSE); }

bool CreateShowWindow(bool fullscreen) {
  Win32Window& platform = Win32();
  // Only one window may exist at a time; a second create fails and leaves the first untouched.
  if (platform.window) return false;
  const DWORD exStyle = fullscreen ? WS_EX_APPWINDOW : WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
  const DWORD style = fullscreen ? WS_POPUP : WS_OVERLAPPEDWINDOW;
  RECT frame{0, 0, kSceneWidth, kSceneHeight};
  // Grows the rectangle from client size to outer size for this style, so the client area comes
  // out kSceneWidth by kSceneHeight.
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  int x = 0;
  int y = 0;
  if (!fullscreen) {
    x = (GetSystemMetrics(SM_CXSCREEN) - kSceneWidth) / 2;
    y = (GetSystemMetrics(SM_CYSCREEN) - kSceneHeight) / 2 - 30;
  }
  platform.window = CreateWindowExA(exStyle, kClassName, kTitle, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, x, y,
                                    frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                    platform.instance, nullptr);
  return platform.window != nullptr;
}

bool DestroyShowWindow() {
  Win32Window& platform = Win32();
  // If DestroyWindow fails, the handle stays stored so the call can be retried. pixelFormat is
  // reset because a new window's context starts without one, so CreateRenderingContext refuses
  // until SetPixelFormat runs again.
  if (!platform.window || !DestroyWindow(platform.window)) return false;
  platform.window = nullptr;
  platform.pixelFormat = 0;
  return true;
}

bool AcquireDeviceContext() {
  Win32Window& platform = Win32();
  if (!platform.window) return false;
  platform.deviceContext = GetDC(platform.window);
  return platform.deviceContext != nullptr;
}

bool ReleaseDeviceContext() {
  Win32Window& platform = Win32();
  if (!platform.window || !platform.deviceContext) return false;
  // ReleaseDC returns 1 on release; the stored handle is cleared either way.
  const bool released = ReleaseDC(platform.window, platform.deviceContext) == 1;
  platform.deviceContext = nullptr;
  return released;
}

int ChoosePixelFormat() {
  Win32Window& platform = Win32();
  // Returns 0 without a device context, the same value ::ChoosePixelFormat gives when nothing
  // matches; SetPixelFormat rejects 0.
  if (!platform.deviceContext) return 0;
  const PIXELFORMATDESCRIPTOR format = ShowPixelFormat();
  // The :: prefix calls the Windows function rather than recursing into this one.
  return ::ChoosePixelFormat(platform.deviceContext, &format);
}

bool SetPixelFormat(int format) {
  Win32Window& platform = Win32();
  if (!platform.deviceContext || format <= 0) return false;
  const PIXELFORMATDESCRIPTOR wanted = ShowPixelFormat();
  if (!::SetPixelFormat(platform.deviceContext, format, &wanted)) return false;
  // Recorded only on success, so CreateRenderingContext can require a format to be set.
  platform.pixelFormat = format;
  return true;
}

bool CreateRenderingContext() {
  Win32Window& platform = Win32();
  // A second context is refused while one exists, so the stored handle is never overwritten.
  if (!platform.deviceContext || platform.pixelFormat == 0 || platform.renderingContext) return false;
  platform.renderingContext = wglCreateContext(platform.deviceContext);
  return platform.renderingContext != nullptr;
}

bool DeleteRenderingContext() {
  Win32Window& platform = Win32();
  if (!platform.renderingContext) return false;
  // The stored handle is cleared even when deletion fails.
  const bool deleted = wglDeleteContext(platform.renderingContext) != FALSE;
  platform.renderingContext = nullptr;
  return deleted;
}

bool MakeRenderingContextCurrent() {
  Win32Window& platform = Win32();
  if (!platform.deviceContext || !platform.renderingContext) return false;
  // Makes the context current on the calling thread only.
  return wglMakeCurrent(platform.deviceContext, platform.renderingContext) != FALSE;
}

// With no context current there is nothing to release (Wine would call that a failure).
bool ReleaseRenderingContext() {
  // Returning true when nothing is current lets shutdown call this without checking first.
  if (wglGetCurrentContext() == nullptr) return true;
  return wglMakeCurrent(nullptr, nullptr) != FALSE;
}

void ShowAndFocusWindow() {
  Win32Window& platform = Win32();
  if (!platform.window) return;
  ShowWindow(platform.window, SW_SHOW);
  // Bringing the window to the foreground and then focusing it sends keyboard messages to this
  // window's procedure.
  SetForegroundWindow(platform.window);
  SetFocus(platform.window);
}

void SwapShowBuffers() {
  Win32Window& platform = Win32();
  // Does nothing until a device context is acquired; with the double-buffered format this presents
  // the back buffer.
  if (platform.deviceContext) SwapBuffers(platform.deviceContext);
}

void GetDrawableSize(int& width, int& height) {
  Win32Window& platform = Win32();
  RECT client{};
  // A missing window or a failed GetClientRect yields 0 by 0 rather than leaving width and height
  // unset.
  if (!platform.window || !GetClientRect(platform.window, &client)) {
    width = height = 0;
    return;
  }
  // The client rectangle excludes the frame that AdjustWindowRectEx added, so this is the drawable
  // size.
  width = client.right - client.left;
  height = client.bottom - client.top;
}
