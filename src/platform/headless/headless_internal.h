// What the parts of the headless backend tell each other: the virtual clock
// drives the virtual audio device.
#pragma once

#include <cstdint>

// Plays what the device owes for `milliseconds` more of virtual time.
void AdvanceHeadlessAudio(uint32_t milliseconds);
// Closes the device, forgets what it played and makes it available again.
void ResetHeadlessAudio();
