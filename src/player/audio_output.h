// Playing a song on the audio device: a 2-second ring pre-filled on the caller's
// thread, then kept filled just behind the play position by the music thread.
#pragma once

#include "player/player_state.h"

struct Song;

// Plays the song from its beginning; false for null or when no device opens.
bool StartSong(Song* song);
bool StartSong(PlayerState& player, Song* song);
// Stops whatever plays and waits for the music thread; harmless when nothing
// plays. False only for null.
bool StopSong(Song* song);
bool StopSong(PlayerState& player, Song* song);

// The mixer's buffer for the player's ring, zeroed (null when out of memory),
// and its release; StopSong releases the player's own.
float* AllocateMixBuffer(const PlayerState& player);
void FreeMixBuffer(float* buffer);

// The music thread's body: renders every block the device has finished until a
// stop is requested.
void MusicThread(PlayerState& player);
