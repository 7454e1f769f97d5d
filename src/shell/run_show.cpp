// RunShow and ShowWindowProc: start-up, the message and frame loop, key handling,
// the hidden part's code and the switches between show modes.
#include "shell/run_show.h"

#include "effects/flag.h"
#include "platform/platform.h"
#include "shell/debug_print.h"
#include "shell/frame.h"
#include "shell/music.h"
#include "shell/show_state.h"
#include "shell/show_window.h"
#include "text/nfo_viewer.h"

namespace {

constexpr float kNfoScrollStep = 100.0f;

intptr_t DefaultWindowProc(uint32_t, uintptr_t, intptr_t) { return 0; }

void SetKey(uintptr_t key) {
  // Virtual-key codes fit the table; anything larger is not a key we know.
  if (key < sizeof keys) keys[key] = 1;
}

void ClearKey(uintptr_t key) {
  if (key < sizeof keys) keys[key] = 0;
}

// Entering the viewer needs LoadNfoLines to succeed; otherwise mode and music stay unchanged. The
// size RenderNfoTexture reports back is not used.
void ToggleNfoViewer() {
  if (ShowMode == kModeNfoViewer) {
    ShowMode = kModeMain;
    SwitchSong(kMainSongId);
    return;
  }
  if (!LoadNfoLines()) return;
  ShowMode = kModeNfoViewer;
  CreateNfoFont();
  int width = 0;
  int height = 0;
  RenderNfoTexture(width, height);
  SwitchSong(kNfoViewerSongId);
}

// The key is recorded first; Up and Down scroll the viewer in whatever mode is showing.
void OnKeyDown(uintptr_t key) {
  SetKey(key);
  if (key == static_cast<uintptr_t>(kKeyF3)) {
    ToggleNfoViewer();
  } else if (key == static_cast<uintptr_t>(kKeyUp)) {
    ScrollNfo(-kNfoScrollStep);
  } else if (key == static_cast<uintptr_t>(kKeyDown)) {
    ScrollNfo(kNfoScrollStep);
  }
}

// The song is picked from the mode before the flip: leaving hidden plays the main song, while main
// or the viewer flips to hidden with the hidden song.
void OnCodeComplete() {
  SwitchSong(ShowMode == kModeHidden ? kMainSongId : kHiddenSongId);
  codePosition = 0;
  ShowMode = ShowMode == kModeHidden ? kModeMain : kModeHidden;
  if (ShowMode == kModeHidden) ResumeFlagClock();
}

// A wrong character ends the attempt; it does not count as a new first letter.
void MatchCode(uintptr_t character) {
  // codePosition stays within 0..4 here, because reaching kCodeLength sends it back to 0 through
  // OnCodeComplete.
  const auto expected = static_cast<intptr_t>(static_cast<signed char>(vexil[codePosition]));
  if (static_cast<intptr_t>(character) != expected) {
    codePosition = 0;
    return;
  }
  ++codePosition;
  if (codePosition == kCodeLength) OnCodeComplete();
}

void OnChar(uintptr_t character) {
  // The mask keeps any character code inside the 256-entry key table before the code is matched.
  keys[character & 0xFF] = 1;
  MatchCode(character);
}

uint32_t LowWord(uintptr_t value) { return static_cast<uint32_t>(value & 0xFFFF); }
uint32_t HighWord(uintptr_t value) { return static_cast<uint32_t>((value >> 16) & 0xFFFF); }

// Both trigger keys are cleared so a held key toggles once, not on every loop pass. The mute flag
// flips even when no song is loaded.
void ToggleMusic() {
  musicMuted = !musicMuted;
  if (currentSong != nullptr) {
    if (musicMuted) {
      playerCalls.stopSong(currentSong);
    } else {
      playerCalls.startSong(currentSong);
    }
  }
  keys[kKeyLetterM] = 0;
  keys[kKeySubtract] = 0;
}

}  // namespace

WindowMessage TranslateEvent(const PlatformEvent& event) {
  WindowMessage result;
  switch (event.type) {
    case EventType::KeyDown:
      result = {WM_KEYDOWN, event.key, 0};
      break;
    case EventType::KeyUp:
      result = {WM_KEYUP, event.key, 0};
      break;
    case EventType::Char:
      result = {WM_CHAR, event.key, 0};
      break;
    case EventType::Minimised:
      // The minimised flag goes in the high word, which ShowWindowProc reads; the low word is
      // always WA_ACTIVE.
      result = {WM_ACTIVATE, (static_cast<uintptr_t>(event.minimised ? 1 : 0) << 16) | WA_ACTIVE, 0};
      break;
    case EventType::Resized: {
      const auto width = static_cast<uintptr_t>(event.width) & 0xFFFF;
      const auto height = static_cast<uintptr_t>(event.height) & 0xFFFF;
      // Width goes in the low 16 bits and height in the high: 1024 x 768 gives 1024 | 768 << 16 =
      // 50332672.
      result = {WM_SIZE, 0, static_cast<intptr_t>(width | (height << 16))};
      break;
    }
    case EventType::CloseRequest:
      // A close request becomes a system command that ShowWindowProc refuses, so closing the
      // window does not end the show; no event here yields WM_CLOSE.
      result = {WM_SYSCOMMAND, SC_CLOSE, 0};
      break;
    case EventType::SystemCommand:
      result = {WM_SYSCOMMAND, 0, 0};
      break;
    case EventType::Quit:
      // Widened through intptr_t so a negative exit code keeps its sign in wParam, which RunShow
      // returns.
      result = {WM_QUIT, static_cast<uintptr_t>(static_cast<intptr_t>(event.exitCode)), 0};
      break;
  }
  return result;
}

intptr_t ShowWindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case WM_SIZE:
      ResizeViewport(static_cast<int>(LowWord(static_cast<uintptr_t>(lParam))),
                     static_cast<int>(HighWord(static_cast<uintptr_t>(lParam))));
      return 0;
    case WM_ACTIVATE:
      // Only minimising stops the frames; losing the focus does not.
      windowActive = HighWord(wParam) == 0;
      return 0;
    case WM_CLOSE:
      PostQuit(0);
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(wParam);
      return 0;
    case WM_KEYUP:
      ClearKey(wParam);
      return 0;
    case WM_CHAR:
      OnChar(wParam);
      return 0;
    case WM_SYSCOMMAND:
      // Moving, sizing, closing through the frame and the screen saver are all refused.
      return 0;
    default:
      return DefaultWindowProc(message, wParam, lParam);
  }
}

int RunShow() {
  HideConsole("Windows Console");
  const MessageAnswer answer =
      ShowMessageBox("Would You Like To Run In Fullscreen Mode?", "Start FullScreen?",
                     MessageButtons::YesNo, MessageIcon::Question);
  // Only an explicit No turns fullscreen off; any other answer keeps it.
  if (answer == MessageAnswer::No) fullscreen = false;
  if (!OpenShowWindow()) return 0;

  // A failed load is only reported, and the show runs silent because the shell's music calls skip
  // a null song.
  if (!LoadCurrentSong(kMainSongId)) DebugPrint("%s", kSongLoadError);

  uintptr_t lastWParam = 0;
  for (;;) {
    PlatformEvent event;
    // Every queued event is handled before the next frame, so a frame is drawn only when the queue
    // is empty.
    if (PollEvent(event)) {
      const WindowMessage message = TranslateEvent(event);
      lastWParam = message.wParam;
      if (message.message == WM_QUIT) break;
      ShowWindowProc(message.message, message.wParam, message.lParam);
      continue;
    }

    bool done = false;
    // While minimised no frame is drawn but buffers still swap; Escape ends the loop only after
    // this pass's F1 and mute checks.
    if ((windowActive && !DrawFrame()) || keys[kKeyEscape]) {
      done = true;
    } else {
      SwapShowBuffers();
      SleepMs(kFrameSleepMs);
    }
    if (keys[kKeyF1]) {
      keys[kKeyF1] = 0;
      CloseShowWindow();
      fullscreen = !fullscreen;
      // A failed reopen ends the show with 0; OpenShowWindow has already reported the failure.
      if (!OpenShowWindow()) return 0;
    }
    if (keys[kKeyLetterM] || keys[kKeySubtract]) ToggleMusic();
    if (done) break;
  }
  CloseShowWindow();
  return static_cast<int>(lastWParam);
}
