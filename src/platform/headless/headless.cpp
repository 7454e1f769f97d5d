// The headless backend: a real OpenGL context on SDL's off-screen driver (Mesa
// EGL, no X server), with scripted events and answers, recorded output,
// injected failures and a virtual clock, so that runs are deterministic.
#include "platform/headless/headless.h"

#include <SDL.h>
#include <GL/gl.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/headless/headless_internal.h"
#include "platform/sdl/sdl_gl_attributes.h"

namespace {

// The only pixel format the headless display offers.
constexpr int kOnlyPixelFormat = 1;

// One process-wide record of everything the headless backend simulates or records. The functions
// below read and change it in place, and HeadlessReset puts it back to its starting values. Only
// the event queue is guarded by a lock; every other field is used without one.
struct HeadlessPlatform {
  std::mutex eventLock;  // guards events: PostQuit may come from any thread
  std::deque<PlatformEvent> events;
  std::deque<MessageAnswer> answers;
  std::vector<RecordedMessageBox> boxes;
  std::string consoleOutput;
  std::vector<std::string> consoleCalls;
  // StepFails compares this at the start of each step, so only one step can be made to fail at a
  // time. That step keeps failing until HeadlessFailStep(None) or HeadlessReset.
  HeadlessStep failingStep = HeadlessStep::None;

  HeadlessWindowState window;
  bool videoReady = false;  // SDL's off-screen video driver is initialised
  SDL_Window* sdlWindow = nullptr;
  SDL_GLContext context = nullptr;
  // Set by AcquireDeviceContext and required by ChoosePixelFormat and SetPixelFormat; no real
  // handle stands behind it.
  bool deviceContext = false;
  // CreateRenderingContext refuses while this is 0, and DropWindowAndContext sets it back to 0.
  int pixelFormat = 0;  // 0 until SetPixelFormat succeeded
  std::function<void()> swapHook;

  std::atomic<uint64_t> clockMs{0};  // virtual milliseconds since the start
  // The thread whose SleepMs advances the virtual clock. CreateShowWindow and HeadlessReset both
  // set it to their caller, so the thread that builds the window owns the clock.
  std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};
};

// A function-local static, built on first use and shared by every function here; until a reset or
// window creation, mainThread is the thread that first called this.
HeadlessPlatform& Headless() {
  static HeadlessPlatform platform;
  return platform;
}

bool StepFails(HeadlessStep step) { return Headless().failingStep == step; }

// SDL video is set up once per process: after the first success, videoReady short-circuits. A
// failure leaves it false, so the next CreateShowWindow tries again.
bool EnsureOffscreenVideo(HeadlessPlatform& platform) {
  if (platform.videoReady) return true;
  // Chosen here, with priority over the environment, so that no X server is ever
  // needed and the same pixels come out wherever the tests run.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  // Keeps SDL from installing its own signal handlers in the test process.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // Held for the life of the process: SDL would otherwise unload and reload the
  // whole OpenGL driver with every window, which is slow and leaks inside Mesa.
  if (SDL_GL_LoadLibrary(nullptr) != 0) {
    // Shuts video down again so SDL's state matches videoReady still being false.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  platform.videoReady = true;
  return true;
}

// The context is made non-current and deleted before the window it was made against is destroyed.
// Clearing deviceContext and pixelFormat means creation must start again from
// AcquireDeviceContext; the flags in platform.window are left for callers to update.
void DropWindowAndContext(HeadlessPlatform& platform) {
  if (platform.context) {
    SDL_GL_MakeCurrent(platform.sdlWindow, nullptr);
    SDL_GL_DeleteContext(platform.context);
    platform.context = nullptr;
  }
  if (platform.sdlWindow) {
    SDL_DestroyWindow(platform.sdlWindow);
    platform.sdlWindow = nullptr;
  }
  platform.deviceContext = false;
  platform.pixelFormat = 0;
}

// The clock and audio move together, so the device plays exactly what is due for the same span.
// For example, 20 ms lets it play 20 × 44100 / 1000 = 882 frames.
void AdvanceClock(HeadlessPlatform& platform, uint32_t milliseconds) {
  platform.clockMs += milliseconds;
  AdvanceHeadlessAudio(milliseconds);
}

}  // namespace

// ---------------------------------------------------------------------------
// Controls.

void HeadlessReset() {
  HeadlessPlatform& platform = Headless();
  // GL objects go first, before the records that describe them are cleared.
  DropWindowAndContext(platform);
  {
    // Locked because PostQuit may push events from another thread.
    std::lock_guard<std::mutex> lock(platform.eventLock);
    platform.events.clear();
  }
  platform.answers.clear();
  platform.boxes.clear();
  platform.consoleOutput.clear();
  platform.consoleCalls.clear();
  platform.failingStep = HeadlessStep::None;
  platform.window = HeadlessWindowState{};
  platform.swapHook = nullptr;
  platform.clockMs = 0;
  // After a reset, SleepMs on the resetting thread drives virtual time until a window is created.
  platform.mainThread = std::this_thread::get_id();
  // Closes the audio device, clears its recording and sink, and makes it available again.
  ResetHeadlessAudio();
}

void HeadlessQueueEvent(const PlatformEvent& event) {
  HeadlessPlatform& platform = Headless();
  std::lock_guard<std::mutex> lock(platform.eventLock);
  platform.events.push_back(event);
}

void HeadlessQueueAnswer(MessageAnswer answer) { Headless().answers.push_back(answer); }

const std::vector<RecordedMessageBox>& HeadlessMessageBoxes() { return Headless().boxes; }
const std::string& HeadlessConsoleOutput() { return Headless().consoleOutput; }
const std::vector<std::string>& HeadlessConsoleCalls() { return Headless().consoleCalls; }

void HeadlessFailStep(HeadlessStep step) { Headless().failingStep = step; }

// Returns a copy: later changes to the window do not show in a snapshot already taken.
HeadlessWindowState HeadlessWindow() { return Headless().window; }

void HeadlessOnSwap(std::function<void()> hook) { Headless().swapHook = std::move(hook); }

// Reads from whatever GL context is current on the calling thread. With no current context, or a
// zero-sized drawable, it returns an empty vector. At 1024 x 768, rowBytes is 4096 and the frame
// is 3,145,728 bytes.
std::vector<uint8_t> HeadlessReadFrame() {
  const HeadlessPlatform& platform = Headless();
  if (!platform.window.contextCurrent) return {};
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(platform.sdlWindow, &width, &height);
  if (width <= 0 || height <= 0) return {};

  const size_t rowBytes = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> bottomUp(rowBytes * static_cast<size_t>(height));
  // The pack alignment is saved, set to 1 for tightly packed rows, then restored, so the show's
  // own GL state is unchanged after a read.
  GLint packAlignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);

  // OpenGL hands the bottom row first; callers want the picture as it is seen.
  std::vector<uint8_t> topDown(bottomUp.size());
  // Output row 0 takes the buffer's last row; with a height of 768, it is row 767.
  for (int row = 0; row < height; ++row) {
    std::memcpy(&topDown[static_cast<size_t>(row) * rowBytes],
                &bottomUp[static_cast<size_t>(height - 1 - row) * rowBytes], rowBytes);
  }
  return topDown;
}

// The 64-bit counter is cut to 32 bits, so the value wraps after 2^32 ms of virtual time.
uint32_t HeadlessClockMs() { return static_cast<uint32_t>(Headless().clockMs.load()); }

void HeadlessAdvanceClock(uint32_t milliseconds) { AdvanceClock(Headless(), milliseconds); }

// ---------------------------------------------------------------------------
// Events and message boxes.

bool PollEvent(PlatformEvent& event) {
  HeadlessPlatform& platform = Headless();
  std::lock_guard<std::mutex> lock(platform.eventLock);
  // First in, first out: events come back in the order HeadlessQueueEvent appended them.
  if (platform.events.empty()) return false;
  event = platform.events.front();
  platform.events.pop_front();
  return true;
}

void PostQuit(int exitCode) {
  PlatformEvent quit;
  quit.type = EventType::Quit;
  quit.exitCode = exitCode;
  // Uses the same locked queue, so the Quit lands after any events already waiting.
  HeadlessQueueEvent(quit);
}

MessageAnswer ShowMessageBox(const char* text, const char* caption, MessageButtons buttons,
                             MessageIcon icon) {
  HeadlessPlatform& platform = Headless();
  // A scripted answer is used whatever the buttons are, so a queued Yes given to an OK box comes
  // back as Yes.
  MessageAnswer answer = buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
  if (!platform.answers.empty()) {
    answer = platform.answers.front();
    platform.answers.pop_front();
  }
  // Every box is recorded, including those answered by default; a null text or caption is recorded
  // as an empty string.
  platform.boxes.push_back(RecordedMessageBox{.text = text ? text : "",
                                              .caption = caption ? caption : "",
                                              .buttons = buttons,
                                              .icon = icon,
                                              .answer = answer});
  return answer;
}

// ---------------------------------------------------------------------------
// Display mode, window and context.

bool RegisterWindowClass() {
  HeadlessPlatform& platform = Headless();
  if (StepFails(HeadlessStep::RegisterClass)) return false;
  // Only a flag, so registering twice succeeds.
  platform.window.classRegistered = true;
  return true;
}

bool UnregisterWindowClass() {
  HeadlessPlatform& platform = Headless();
  if (StepFails(HeadlessStep::UnregisterClass)) return false;
  // As on Windows: there must be a class, and no window of it may be left.
  if (!platform.window.classRegistered || platform.window.windowExists) return false;
  platform.window.classRegistered = false;
  return true;
}

bool SwitchToFullscreenDisplay() {
  if (StepFails(HeadlessStep::DisplayChange)) return false;
  // Only a flag; the display itself never changes.
  Headless().window.fullscreenDisplay = true;
  return true;
}

void RestoreDisplayMode() { Headless().window.fullscreenDisplay = false; }

void ShowMouseCursor(bool visible) { Headless().window.cursorVisible = visible; }

bool CreateShowWindow(bool fullscreen) {
  HeadlessPlatform& platform = Headless();
  if (StepFails(HeadlessStep::CreateWindow)) return false;
  // A second window is refused until the first is destroyed.
  if (!platform.window.classRegistered || platform.sdlWindow) return false;
  if (!EnsureOffscreenVideo(platform)) return false;
  // GL attributes are set before SDL_CreateWindow, since SDL reads them when the GL window is
  // made.
  SetShowGlAttributes();
  // Full screen changes only the position; the window is always hidden, scene-sized and without a
  // full-screen flag.
  const int x = fullscreen ? 0 : SDL_WINDOWPOS_CENTERED;
  const int y = fullscreen ? 0 : SDL_WINDOWPOS_CENTERED;
  platform.sdlWindow = SDL_CreateWindow("qrb42m", x, y, kSceneWidth, kSceneHeight,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!platform.sdlWindow) return false;
  // The thread that creates the window becomes the owner of the virtual clock.
  platform.mainThread = std::this_thread::get_id();
  platform.window.windowExists = true;
  SDL_GL_GetDrawableSize(platform.sdlWindow, &platform.window.clientWidth,
                         &platform.window.clientHeight);
  return true;
}

bool DestroyShowWindow() {
  HeadlessPlatform& platform = Headless();
  // An injected failure leaves the window and any context untouched.
  if (StepFails(HeadlessStep::DestroyWindow)) return false;
  if (!platform.sdlWindow) return false;
  // Also deletes a context still alive, so destroying the window without DeleteRenderingContext
  // leaves none behind.
  DropWindowAndContext(platform);
  platform.window.windowExists = false;
  platform.window.contextCurrent = false;
  platform.window.clientWidth = 0;
  platform.window.clientHeight = 0;
  return true;
}

bool AcquireDeviceContext() {
  HeadlessPlatform& platform = Headless();
  if (StepFails(HeadlessStep::DeviceContext) || !platform.sdlWindow) return false;
  platform.deviceContext = true;
  return true;
}

bool ReleaseDeviceContext() {
  HeadlessPlatform& platform = Headless();
  if (StepFails(HeadlessStep::ReleaseDeviceContext)) return false;
  if (!platform.deviceContext) return false;
  platform.deviceContext = false;
  return true;
}

int ChoosePixelFormat() {
  HeadlessPlatform& platform = Headless();
  // Returns 0, meaning no format fits, until a device context has been acquired.
  if (StepFails(HeadlessStep::ChoosePixelFormat) || !platform.deviceContext) return 0;
  return kOnlyPixelFormat;
}

bool SetPixelFormat(int format) {
  HeadlessPlatform& platform = Headless();
  if (StepFails(HeadlessStep::SetPixelFormat) || !platform.deviceContext) return false;
  // Any other index is refused, including 0 from a failed ChoosePixelFormat.
  if (format != kOnlyPixelFormat) return false;
  platform.pixelFormat = format;
  return true;
}

bool CreateRenderingContext() {
  HeadlessPlatform& platform = Headless();
  if (StepFails(HeadlessStep::CreateContext)) return false;
  // Needs a pixel format and no existing context, so a second create fails until the first is
  // deleted.
  if (platform.pixelFormat == 0 || platform.context) return false;
  platform.context = SDL_GL_CreateContext(platform.sdlWindow);
  if (!platform.context) return false;
  // A new context is not current until it is made so, as with WGL.
  SDL_GL_MakeCurrent(platform.sdlWindow, nullptr);
  return true;
}

bool DeleteRenderingContext() {
  HeadlessPlatform& platform = Headless();
  if (StepFails(HeadlessStep::DeleteContext)) return false;
  if (!platform.context) return false;
  // The context is released from being current first, and only if it is current.
  if (platform.window.contextCurrent) SDL_GL_MakeCurrent(platform.sdlWindow, nullptr);
  SDL_GL_DeleteContext(platform.context);
  platform.context = nullptr;
  platform.window.contextCurrent = false;
  return true;
}

bool MakeRenderingContextCurrent() {
  HeadlessPlatform& platform = Headless();
  if (StepFails(HeadlessStep::MakeCurrent) || !platform.context) return false;
  // contextCurrent is set only once SDL has actually made the context current.
  if (SDL_GL_MakeCurrent(platform.sdlWindow, platform.context) != 0) return false;
  platform.window.contextCurrent = true;
  return true;
}

bool ReleaseRenderingContext() {
  HeadlessPlatform& platform = Headless();
  if (StepFails(HeadlessStep::ReleaseContext)) return false;
  // Before SDL video was ever set up there is nothing to release. The flag is cleared either way,
  // so the call succeeds even with no context.
  if (platform.videoReady) SDL_GL_MakeCurrent(platform.sdlWindow, nullptr);
  platform.window.contextCurrent = false;
  return true;
}

void ShowAndFocusWindow() {
  HeadlessPlatform& platform = Headless();
  if (platform.sdlWindow) SDL_ShowWindow(platform.sdlWindow);
}

void SwapShowBuffers() {
  HeadlessPlatform& platform = Headless();
  // The hook runs before the window check and the swap, so it runs even with no window and sees
  // the back buffer still readable.
  if (platform.swapHook) platform.swapHook();
  if (!platform.sdlWindow) return;
  // Without a current context nothing is swapped, but the count still advances.
  if (platform.window.contextCurrent) {
    SDL_GL_SwapWindow(platform.sdlWindow);
    // A real swap waits for the frame; off screen nothing does, and the software
    // renderer would queue frame after frame (and their memory) behind the show.
    glFinish();
  }
  ++platform.window.swapCount;
}

void GetDrawableSize(int& width, int& height) {
  const HeadlessPlatform& platform = Headless();
  width = 0;
  height = 0;
  // Both sizes stay 0 when there is no window.
  if (platform.sdlWindow) SDL_GL_GetDrawableSize(platform.sdlWindow, &width, &height);
}

// ---------------------------------------------------------------------------
// Time and console.

uint32_t ProcessClockMs() { return HeadlessClockMs(); }

// On the clock thread this returns at once in real time, unless AdvanceHeadlessAudio blocks
// waiting for the player to render what is due.
void SleepMs(uint32_t milliseconds) {
  HeadlessPlatform& platform = Headless();
  if (std::this_thread::get_id() == platform.mainThread.load()) {
    AdvanceClock(platform, milliseconds);
    return;
  }
  // The music thread and other helpers live in real time; only the show's own
  // pacing is virtual.
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void HideConsole(const char* newTitle) {
  // Each call adds one entry: "HideConsole " followed by the title, or by nothing when the title
  // is null.
  Headless().consoleCalls.push_back(std::string("HideConsole ") + (newTitle ? newTitle : ""));
}

void ConsoleWrite(const char* text) {
  // Null text is ignored, and writes are joined with no separator.
  if (text) Headless().consoleOutput += text;
}
