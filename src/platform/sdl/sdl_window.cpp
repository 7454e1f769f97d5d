// The sdl backend's window: an SDL2 window with a compatibility OpenGL context,
// the display-mode switch, message boxes, and SDL events turned into the
// messages a Windows window procedure would get.
#include <SDL.h>

#include <cstdio>
#include <deque>

#include "platform/platform.h"
#include "platform/sdl/sdl_gl_attributes.h"
#include "platform/sdl/sdl_events.h"

namespace {

constexpr int kOnlyPixelFormat = 1;  // the attributes are fixed, so there is one format

struct SdlPlatform {
  bool videoReady = false;
  bool classRegistered = false;
  bool fullscreenMode = false;   // a full-screen display mode was chosen
  SDL_DisplayMode displayMode{};  // ... this one
  SDL_Window* window = nullptr;
  bool deviceContext = false;
  int pixelFormat = 0;
  SDL_GLContext context = nullptr;
  std::deque<PlatformEvent> pending;  // translated, not yet taken
};

SdlPlatform& Sdl() {
  static SdlPlatform platform;
  return platform;
}

bool EnsureVideo(SdlPlatform& platform) {
  if (platform.videoReady) return true;
  // Ctrl+C in the terminal should end the process as usual, not become a
  // quit event that the show would ignore.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // Without a display SDL falls back to drivers that show nothing; a show that
  // nobody can see (or quit) counts as no window at all.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  platform.videoReady = true;
  return true;
}

SDL_MessageBoxFlags IconFlag(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Stop: return SDL_MESSAGEBOX_ERROR;
    case MessageIcon::Exclamation: return SDL_MESSAGEBOX_WARNING;
    case MessageIcon::Question:
    case MessageIcon::Information: return SDL_MESSAGEBOX_INFORMATION;
  }
  return SDL_MESSAGEBOX_INFORMATION;
}

}  // namespace

// ---------------------------------------------------------------------------
// Events and message boxes.

bool PollEvent(PlatformEvent& event) {
  SdlPlatform& platform = Sdl();
  if (platform.pending.empty() && platform.videoReady) {
    SDL_Event sdlEvent;
    while (platform.pending.empty() && SDL_PollEvent(&sdlEvent)) {
      TranslateSdlEvent(sdlEvent, platform.window, SDL_GetModState(), platform.pending);
    }
  }
  if (platform.pending.empty()) return false;
  event = platform.pending.front();
  platform.pending.pop_front();
  return true;
}

void PostQuit(int exitCode) {
  PlatformEvent quit;
  quit.type = EventType::Quit;
  quit.exitCode = exitCode;
  Sdl().pending.push_back(quit);
}

MessageAnswer ShowMessageBox(const char* text, const char* caption, MessageButtons buttons,
                             MessageIcon icon) {
  constexpr int kOk = 0;
  constexpr int kYes = 1;
  constexpr int kNo = 2;
  // Return answers the default button, Escape the other one (OK for both when alone).
  const SDL_MessageBoxButtonData okButtons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kOk, "OK"}};
  const SDL_MessageBoxButtonData yesNoButtons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kYes, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kNo, "No"}};
  const bool yesNo = buttons == MessageButtons::YesNo;

  SDL_MessageBoxData box{};
  box.flags = IconFlag(icon);
  box.window = nullptr;
  box.title = caption ? caption : "";
  box.message = text ? text : "";
  box.numbuttons = yesNo ? 2 : 1;
  box.buttons = yesNo ? yesNoButtons : okButtons;
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) {
    // Nobody was asked; a desktop without what the box needs (fonts, a dialog
    // program) would otherwise leave the user guessing why.
    std::fprintf(stderr, "qrb42m: could not show the message box \"%s\": %s\n", box.title, SDL_GetError());
    return MessageAnswer::Failed;
  }
  switch (pressed) {
    case kYes: return MessageAnswer::Yes;
    case kNo: return MessageAnswer::No;
    case kOk: return MessageAnswer::Ok;
    default:  // closed without a button: taken as the Escape answer
      return yesNo ? MessageAnswer::No : MessageAnswer::Ok;
  }
}

// ---------------------------------------------------------------------------
// Display mode, window and context.

bool RegisterWindowClass() {
  SdlPlatform& platform = Sdl();
  if (!EnsureVideo(platform)) return false;
  platform.classRegistered = true;
  return true;
}

bool UnregisterWindowClass() {
  SdlPlatform& platform = Sdl();
  if (!platform.classRegistered || platform.window) return false;
  platform.classRegistered = false;
  return true;
}

// SDL changes the mode when the full-screen window appears and restores it when
// the window leaves full screen; here the closest mode is chosen and checked.
bool SwitchToFullscreenDisplay() {
  SdlPlatform& platform = Sdl();
  if (!EnsureVideo(platform)) return false;
  SDL_DisplayMode wanted{};
  wanted.format = SDL_PIXELFORMAT_RGB888;  // 32 bits a pixel; SDL may call it 24
  wanted.w = kSceneWidth;
  wanted.h = kSceneHeight;
  if (!SDL_GetClosestDisplayMode(0, &wanted, &platform.displayMode)) return false;
  platform.fullscreenMode = true;
  return true;
}

void RestoreDisplayMode() {
  SdlPlatform& platform = Sdl();
  if (platform.window && platform.fullscreenMode) SDL_SetWindowFullscreen(platform.window, 0);
  platform.fullscreenMode = false;
}

void ShowMouseCursor(bool visible) {
  if (Sdl().videoReady) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool CreateShowWindow(bool fullscreen) {
  SdlPlatform& platform = Sdl();
  if (!platform.classRegistered || platform.window) return false;
  SetShowGlAttributes();
  int x = 0;
  int y = 0;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  if (fullscreen) {
    flags |= SDL_WINDOW_FULLSCREEN;
  } else {
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
      x = (desktop.w - kSceneWidth) / 2;
      y = (desktop.h - kSceneHeight) / 2 - 30;
    }
  }
  platform.window = SDL_CreateWindow("qrb42m", x, y, kSceneWidth, kSceneHeight, flags);
  if (!platform.window) return false;
  if (fullscreen && platform.fullscreenMode) {
    SDL_SetWindowDisplayMode(platform.window, &platform.displayMode);
  }
  return true;
}

bool DestroyShowWindow() {
  SdlPlatform& platform = Sdl();
  if (!platform.window) return false;
  SDL_DestroyWindow(platform.window);
  platform.window = nullptr;
  platform.deviceContext = false;
  platform.pixelFormat = 0;
  return true;
}

bool AcquireDeviceContext() {
  SdlPlatform& platform = Sdl();
  if (!platform.window) return false;
  platform.deviceContext = true;
  return true;
}

bool ReleaseDeviceContext() {
  SdlPlatform& platform = Sdl();
  if (!platform.deviceContext) return false;
  platform.deviceContext = false;
  return true;
}

int ChoosePixelFormat() { return Sdl().deviceContext ? kOnlyPixelFormat : 0; }

bool SetPixelFormat(int format) {
  SdlPlatform& platform = Sdl();
  if (!platform.deviceContext || format != kOnlyPixelFormat) return false;
  platform.pixelFormat = format;
  return true;
}

bool CreateRenderingContext() {
  SdlPlatform& platform = Sdl();
  if (platform.pixelFormat == 0 || platform.context) return false;
  platform.context = SDL_GL_CreateContext(platform.window);
  if (!platform.context) return false;
  SDL_GL_MakeCurrent(platform.window, nullptr);  // current only when asked, as with WGL
  return true;
}

bool DeleteRenderingContext() {
  SdlPlatform& platform = Sdl();
  if (!platform.context) return false;
  SDL_GL_DeleteContext(platform.context);
  platform.context = nullptr;
  return true;
}

bool MakeRenderingContextCurrent() {
  SdlPlatform& platform = Sdl();
  if (!platform.context) return false;
  return SDL_GL_MakeCurrent(platform.window, platform.context) == 0;
}

bool ReleaseRenderingContext() {
  SdlPlatform& platform = Sdl();
  if (!platform.videoReady) return true;
  return SDL_GL_MakeCurrent(platform.window, nullptr) == 0;
}

void ShowAndFocusWindow() {
  SdlPlatform& platform = Sdl();
  if (!platform.window) return;
  SDL_ShowWindow(platform.window);
  SDL_RaiseWindow(platform.window);
  SDL_StartTextInput();
}

void SwapShowBuffers() {
  SdlPlatform& platform = Sdl();
  if (platform.window) SDL_GL_SwapWindow(platform.window);
}

void GetDrawableSize(int& width, int& height) {
  SdlPlatform& platform = Sdl();
  width = 0;
  height = 0;
  if (platform.window) SDL_GL_GetDrawableSize(platform.window, &width, &height);
}
