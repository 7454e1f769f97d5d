// Instrument envelopes and the fade-out, stepped once per tick for each channel.
#pragma once

#include <cstdint>

#include "player/music_channel.h"
#include "player/song.h"

// One envelope's running state inside a channel (the vol_env_* or pan_env_* fields).
struct EnvelopeCursor {
  int32_t& tick;   // ticks since the envelope started, in point x units
  int32_t& point;  // index of the next point to reach
  int32_t& value;  // 16.16
  int32_t& out;    // 0..64
  int32_t& step;   // change per tick, 16.16
  uint8_t& done;   // the last point has been reached
};

EnvelopeCursor VolumeCursor(MusicChannel& channel);
EnvelopeCursor PanningCursor(MusicChannel& channel);

// Advances one envelope by a tick and sets `update_flag` on the channel.
// Call only while the envelope is on and not done.
void StepEnvelope(MusicChannel& channel, const Envelope& envelope, EnvelopeCursor cursor,
                  uint8_t update_flag);

// Moves one envelope to tick `tick` (0..255).
void SetEnvelopePosition(const Envelope& envelope, EnvelopeCursor cursor, int32_t tick);

// After key-off, lowers fadeout_volume by the instrument's fadeout (not below 0).
void StepFadeout(MusicChannel& channel, const Instrument& instrument);
