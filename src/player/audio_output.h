// Playing a song on the audio device from the music thread. (Being written by the player's owner.)
#pragma once

struct Song;

// Plays the song from its beginning; false for null or when no device opens.
bool StartSong(Song* song);
// Stops whatever plays; harmless when nothing does. False only for null.
bool StopSong(Song* song);
