// TEMPORARY: lets the show link before the player lands. Its owner deletes this file.
#include "player/audio_output.h"
#include "player/song.h"
#include "player/xm_loader.h"

Song* LoadSong(int) { return nullptr; }
bool StartSong(Song* song) { return song != nullptr && false; }
bool StopSong(Song* song) { return song != nullptr; }
