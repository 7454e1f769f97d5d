// Music wrappers over the player's control operations, all acting on currentSong.
#include "shell/music.h"

#include "player/audio_output.h"
#include "player/song.h"
#include "player/xm_loader.h"
#include "shell/debug_print.h"
#include "shell/show_state.h"

PlayerCalls DefaultPlayerCalls() { return {LoadSong, StartSong, StopSong, FreeSong}; }

PlayerCalls playerCalls = DefaultPlayerCalls();

const char* const kSongLoadError = "\n Error load File .xm\n";

void StopCurrentSong() {
  if (currentSong != nullptr) playerCalls.stopSong(currentSong);
}

bool LoadCurrentSong(int resourceId) {
  // The replaced song is never used again; freeing it here keeps a thousand
  // mode switches from holding a thousand modules.
  if (currentSong != nullptr) {
    playerCalls.freeSong(currentSong);
    currentSong = nullptr;
  }
  currentSong = playerCalls.loadSong(resourceId);
  return currentSong != nullptr;
}

void PlayCurrentSong() {
  if (currentSong != nullptr) playerCalls.startSong(currentSong);
}

void SwitchSong(int resourceId) {
  StopCurrentSong();
  if (LoadCurrentSong(resourceId)) {
    PlayCurrentSong();
  } else {
    DebugPrint("%s", kSongLoadError);
  }
}

void ReleaseCurrentSong() {
  if (currentSong == nullptr) return;
  playerCalls.stopSong(currentSong);
  playerCalls.freeSong(currentSong);
  currentSong = nullptr;
}
