// The shell's program-wide state: key table, show mode, window and music flags,
// and the progress through the hidden part's code.
#pragma once

#include <cstdint>

struct Song;

constexpr int kModeMain = 0;
constexpr int kModeNfoViewer = 1;
constexpr int kModeHidden = 2;

constexpr int kMainSongId = 107;
constexpr int kNfoViewerSongId = 137;
constexpr int kHiddenSongId = 139;

constexpr int kCodeLength = 5;
// Typed as characters, case-sensitive, switches the hidden part on and off.
extern const char vexil[kCodeLength];

extern uint8_t keys[256];    // 1 while the virtual key is down (or its character was typed)
extern int32_t ShowMode;     // kModeMain, kModeNfoViewer or kModeHidden
extern bool fullscreen;      // the window runs full screen
extern bool windowActive;    // the window is not minimised; frames are drawn only then
extern Song* currentSong;    // the one module the shell plays, or null
extern bool musicMuted;      // toggled by M and numpad minus
extern int32_t codePosition; // letters of the code typed correctly so far (0..4)

// Back to the state of a freshly started process (for tests and re-runs). Does not
// touch the player: release the current song first with ReleaseCurrentSong.
void ResetShowState();
