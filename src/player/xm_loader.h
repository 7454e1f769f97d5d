// XM loader over the module I/O table. (Being written by the player's owner.)
#pragma once

struct Song;

// Loads MODFILE resource `resourceId`; null when it is missing or refused. Prints nothing.
Song* LoadSong(int resourceId);
