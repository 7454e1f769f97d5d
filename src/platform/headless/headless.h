// Controls of the headless backend, for tests and qrb42m-capture: scripted
// events and message-box answers, recorded output, injected failures, a
// virtual clock, a virtual audio device, and read-back of the drawn frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

// Back to a fresh process: no window, empty queues and records, clock at 0,
// no injected failure, audio device present.
void HeadlessReset();

// Input and answers.
void HeadlessQueueEvent(const PlatformEvent& event);  // after those already queued
// Answers for the next message boxes, in order. With none queued, a Yes/No box
// is answered No and an OK box Ok.
void HeadlessQueueAnswer(MessageAnswer answer);

// What the show did.
struct RecordedMessageBox {
  std::string text;
  std::string caption;
  MessageButtons buttons = MessageButtons::Ok;
  MessageIcon icon = MessageIcon::Information;
  MessageAnswer answer = MessageAnswer::Ok;
};
const std::vector<RecordedMessageBox>& HeadlessMessageBoxes();
const std::string& HeadlessConsoleOutput();              // everything ConsoleWrite received
const std::vector<std::string>& HeadlessConsoleCalls();  // one line per HideConsole call

// Injected failures: the named step fails every time until cleared with None.
enum class HeadlessStep {
  None,
  RegisterClass,
  DisplayChange,
  CreateWindow,
  DeviceContext,
  ChoosePixelFormat,
  SetPixelFormat,
  CreateContext,
  MakeCurrent,
  // Release steps: the step reports failure and leaves what it should have released.
  ReleaseContext,
  DeleteContext,
  ReleaseDeviceContext,
  DestroyWindow,
  UnregisterClass,
};
void HeadlessFailStep(HeadlessStep step);

// Window state.
struct HeadlessWindowState {
  bool classRegistered = false;
  bool windowExists = false;
  bool fullscreenDisplay = false;  // the display runs at 1024 x 768 x 32
  bool cursorVisible = true;
  bool contextCurrent = false;
  int clientWidth = 0;
  int clientHeight = 0;
  int swapCount = 0;
};
HeadlessWindowState HeadlessWindow();

// Called at every SwapShowBuffers, before the swap, with the frame still readable.
void HeadlessOnSwap(std::function<void()> hook);
// The current frame as RGBA bytes, top row first, clientWidth x clientHeight.
std::vector<uint8_t> HeadlessReadFrame();

// Virtual clock: advanced only by SleepMs on the thread that created the window.
uint32_t HeadlessClockMs();
void HeadlessAdvanceClock(uint32_t milliseconds);

// Virtual audio device: plays 44.1 frames per virtual millisecond, never past what
// the player has rendered, and records every frame it plays (interleaved stereo).
void HeadlessSetAudioAvailable(bool available);
// How long (real time) the device waits for the player to render what it is due
// to play before it lets the clock run on without it; 3000 ms after a reset.
void HeadlessSetAudioRenderWaitMs(uint32_t milliseconds);
const std::vector<int16_t>& HeadlessAudioPlayed();
// Hands the recording to `sink` as virtual time passes instead of keeping it:
// every frame the device plays, and silence for the time nothing plays (device
// closed, no ring, music off), so that frame f of the recording is what sounds
// at virtual millisecond f / 44.1 from the reset. Meanwhile HeadlessAudioPlayed
// stays empty. A null sink goes back to keeping what is played; a reset clears it.
using HeadlessAudioSink = std::function<void(const int16_t* samples, size_t frames)>;
void HeadlessStreamAudioTimeline(HeadlessAudioSink sink);
