// Module records. (Being written: the player's owner fills in every record.)
#pragma once

struct Song;

// Stops the output, then frees the song and everything it owns. False for null.
bool FreeSong(Song* song);
