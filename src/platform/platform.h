// The one interface between the show and the machine it runs on.
// Two backends implement it, chosen at link time: sdl/ (a real window, SDL2)
// and headless/ (off-screen OpenGL, scripted input, virtual clock and audio).
// Resources and the text rasteriser are shared by both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// ---------------------------------------------------------------------------
// Windows virtual-key codes, the numbering the shell's key table uses.
constexpr int kKeyBackspace = 0x08;
constexpr int kKeyTab = 0x09;
constexpr int kKeyReturn = 0x0D;
constexpr int kKeyShift = 0x10;
constexpr int kKeyControl = 0x11;
constexpr int kKeyMenu = 0x12;  // Alt
constexpr int kKeyEscape = 0x1B;
constexpr int kKeySpace = 0x20;
constexpr int kKeyLeft = 0x25;
constexpr int kKeyUp = 0x26;
constexpr int kKeyRight = 0x27;
constexpr int kKeyDown = 0x28;
constexpr int kKeyLetterM = 0x4D;  // letters are 0x41..0x5A, digits 0x30..0x39
constexpr int kKeySubtract = 0x6D;  // numpad minus
constexpr int kKeyF1 = 0x70;        // F1..F12 are 0x70..0x7B
constexpr int kKeyF3 = 0x72;

// ---------------------------------------------------------------------------
// Events of the show window, in the order they happened.
enum class EventType {
  KeyDown,        // key: virtual-key code (auto-repeats arrive as further KeyDowns)
  KeyUp,          // key: virtual-key code
  Char,           // key: character code; Escape, Return, Backspace, Tab included
  Minimised,      // minimised: true when the window went to the task bar, false when restored
  Resized,        // width, height: new drawable size in pixels
  CloseRequest,   // the title bar's close button, Alt+F4 or the window manager
  SystemCommand,  // any other window-manager command (move, size, screen saver)
  Quit,           // posted by PostQuit; ends the message loop
};

struct PlatformEvent {
  EventType type = EventType::Quit;
  uint32_t key = 0;  // KeyDown, KeyUp, Char
  bool minimised = false;
  int width = 0;
  int height = 0;
  int exitCode = 0;  // Quit
};

// Takes the oldest pending event; false when none is pending.
bool PollEvent(PlatformEvent& event);
// Queues a Quit event carrying exitCode.
void PostQuit(int exitCode);

// ---------------------------------------------------------------------------
// Message boxes. Every box shown is modal and has no owner window.
enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { Question, Exclamation, Stop, Information };
enum class MessageAnswer { Ok, Yes, No, Failed };  // Failed: no box could be shown

MessageAnswer ShowMessageBox(const char* text, const char* caption, MessageButtons buttons,
                             MessageIcon icon);

// ---------------------------------------------------------------------------
// Display mode, window and OpenGL context. Creation goes step by step so the
// shell can report which step failed; each step returns false on failure.
constexpr int kSceneWidth = 1024;
constexpr int kSceneHeight = 768;

bool RegisterWindowClass();
bool UnregisterWindowClass();
bool SwitchToFullscreenDisplay();  // 1024 x 768 at 32 bits per pixel
void RestoreDisplayMode();
void ShowMouseCursor(bool visible);

// The window titled "qrb42m" with a 1024 x 768 client area: at 0, 0 without a
// frame in full screen, centred and framed otherwise.
bool CreateShowWindow(bool fullscreen);
bool DestroyShowWindow();
bool AcquireDeviceContext();
bool ReleaseDeviceContext();
// Double-buffered RGBA, 16-bit depth. Returns a format index, 0 when none fits.
int ChoosePixelFormat();
bool SetPixelFormat(int format);
bool CreateRenderingContext();  // OpenGL compatibility profile
bool DeleteRenderingContext();
bool MakeRenderingContextCurrent();
bool ReleaseRenderingContext();  // makes no context current
void ShowAndFocusWindow();
void SwapShowBuffers();
// Pixel size of what is drawn (the viewport follows it, whatever the window manager did).
void GetDrawableSize(int& width, int& height);

// ---------------------------------------------------------------------------
// Time and console.
uint32_t ProcessClockMs();  // wall-clock milliseconds since the process started
void SleepMs(uint32_t milliseconds);
// Renames the console the show was started from and hides it; best effort.
void HideConsole(const char* newTitle);
// Standard output (the hidden console); recorded by the headless backend.
void ConsoleWrite(const char* text);

// ---------------------------------------------------------------------------
// Files the user may put beside the show.
// Opens path for binary reading only when it is a regular file; a named pipe, a
// device or a folder gives null at once, without waiting on the open.
std::FILE* OpenRegularFile(const char* path);
// Where an installed show keeps its data files: PREFIX/share/qrb42m for a
// program in PREFIX/bin, found from the running program's own path (on Windows
// the exe's own folder); empty when that cannot be read. A show started from a
// desktop menu, in whatever working folder, finds its NFO there.
std::string InstalledDataFolder();

// ---------------------------------------------------------------------------
// Resources embedded in the executable at build time.
enum class ResourceType { ModFile, Raw, Font };

struct ResourceBytes {
  const uint8_t* data = nullptr;  // null when there is no such resource
  size_t size = 0;
};

ResourceBytes FindResource(ResourceType type, int id);

// ---------------------------------------------------------------------------
// Audio: one ring buffer of 16-bit stereo PCM at 44,100 Hz, looped without end.
constexpr int kAudioSampleRate = 44100;
constexpr int kAudioBytesPerFrame = 4;

bool AudioOpen();  // false when there is no device; nothing else is then called
// Starts playing ring[0..bytes) at once and repeats it until AudioReset.
// The ring stays owned by the caller and is read while it plays.
void AudioPlayLooped(const uint8_t* ring, size_t bytes);
// Bytes played since AudioOpen, counting on across repetitions of the ring.
uint64_t AudioBytesPlayed();
// The player has rendered the ring up to this many bytes since AudioOpen, counting
// across repetitions. The headless device never plays past it; the sdl one ignores it.
void AudioRenderedUpTo(uint64_t bytes);
void AudioReset();  // stops at once and lets go of the ring
void AudioClose();

// ---------------------------------------------------------------------------
// Text rasteriser: crisp bitmap text from bytes in code page 437.
struct TextFont;

// height and width of a character cell in pixels; face is a name such as "TERMINAL".
TextFont* CreateTextFont(int height, int width, const char* face);
void DeleteTextFont(TextFont* font);
// Pixel extent of count bytes drawn in one line.
void MeasureText(const TextFont* font, const char* bytes, int count, int& width, int& height);
// Draws count bytes with the top of the cell at (x, y) into a raster of width x height
// 32-bit pixels stored top row first. Every pixel a glyph touches becomes
// (color & 0x00FFFFFF), alpha byte 0, so it can be told apart from untouched pixels,
// which keep their value. Pixels outside the raster are not touched.
void DrawText(const TextFont* font, uint32_t* pixels, int width, int height, int x, int y,
              const char* bytes, int count, uint32_t color);
