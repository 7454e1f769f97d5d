// XM loader over the module reader table.
#pragma once

struct Song;

// Loads MODFILE resource `resourceId`; null when it is missing or refused. Prints nothing.
Song* LoadSong(int resourceId);
