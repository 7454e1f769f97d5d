// One frame of the show for the current mode; the first drawn frame starts the music.
#pragma once

// Set once the frame composition has started the music (stays set for the process).
extern bool musicStarted;

// Draws the current mode's effects; always true.
bool DrawFrame();
