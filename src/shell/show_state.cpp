// The shell's program-wide state and its start values.
#include "shell/show_state.h"

#include <cstring>

#include "shell/frame.h"
#include "shell/show_window.h"

// Exactly kCodeLength letters with no terminator, so it must be indexed and not read as a C
// string.
const char vexil[kCodeLength] = {'v', 'e', 'x', 'i', 'l'};

uint8_t keys[256] = {};
int32_t ShowMode = kModeMain;
bool fullscreen = true;
bool windowActive = true;
Song* currentSong = nullptr;
bool musicMuted = false;
int32_t codePosition = 0;

// Also clears musicStarted and the record of window handles, so the first frame of a re-run starts
// the music again.
void ResetShowState() {
  std::memset(keys, 0, sizeof keys);
  ShowMode = kModeMain;
  fullscreen = true;
  windowActive = true;
  currentSong = nullptr;
  musicMuted = false;
  codePosition = 0;
  musicStarted = false;
  ForgetWindowHandles();
}
