// The shell's music wrappers: the player's control operations applied to currentSong.
#pragma once

struct Song;

// The player operations the shell calls. They default to the player's own
// functions; a test may put recorders in their place to watch the calls.
struct PlayerCalls {
  Song* (*loadSong)(int resourceId);
  bool (*startSong)(Song* song);
  bool (*stopSong)(Song* song);
  bool (*freeSong)(Song* song);
};
extern PlayerCalls playerCalls;
PlayerCalls DefaultPlayerCalls();

// The line printed when a module does not load.
extern const char* const kSongLoadError;

void StopCurrentSong();
// Frees the song that was current (it has been stopped) and loads resource
// `resourceId` in its place; false, with currentSong null, when that fails.
bool LoadCurrentSong(int resourceId);
void PlayCurrentSong();
// A mode switch's music: stop, load the mode's module, start it or report the failure.
void SwitchSong(int resourceId);
// Stops and frees currentSong, leaving none.
void ReleaseCurrentSong();
