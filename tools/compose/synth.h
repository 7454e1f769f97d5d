// Instrument synthesis: band-limited oscillators, drums from noise and falling
// sines, and the packing of rendered waves into XM samples and instruments.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "xmwriter/xm_writer.h"

// A rendered wave, -1..1 per value, before it becomes an XM sample.
using Wave = std::vector<float>;

// Deterministic noise, so every build writes the same bytes.
struct NoiseSource {
  uint32_t state = 0x2545F491u;
};
float NextNoise(NoiseSource& noise);  // uniform in -1..1

// Band-limited waves of one cycle per unit of `phase` (in cycles).
float SawWave(double phase, int harmonics);
float SquareWave(double phase, int harmonics);
float TriangleWave(double phase, int harmonics);
float PulseWave(double phase, double duty, int harmonics);

// count values of fn(index).
Wave RenderWave(int count, const std::function<float(int)>& fn);
void ScaleToPeak(Wave& wave, float peak);
// Linear ramps over the first / last `count` values (no click at note start or end).
void FadeIn(Wave& wave, int count);
void FadeOut(Wave& wave, int count);

// Where a rendered wave should loop.
struct SampleLoop {
  XmLoop kind = XmLoop::None;
  uint32_t start = 0;   // sample values
  uint32_t length = 0;  // sample values
};

// Relative note and finetune that make a sample played at note C-4 run at
// `values_per_second`; tonal samples pass middle C times their cycle length.
struct Tuning {
  int8_t relative_note = 0;
  int8_t finetune = 0;
};
Tuning TuneForRate(double values_per_second);
Tuning TuneForCycle(double values_per_cycle);  // C-4 sounds as middle C

// Quantises to 8 or 16 bits and fills in loop, tuning, volume and panning.
XmSample MakeSample(const char* name, const Wave& wave, int bits, SampleLoop loop, Tuning tuning,
                    uint8_t volume, uint8_t panning);

// One-sample instrument whose every note plays `sample`.
XmInstrument MakeInstrument(const char* name, XmSample sample);

// Envelope helper: points as (ticks, level) pairs; sustain/loop given as point
// indices, -1 for none.
XmEnvelope MakeEnvelope(std::vector<XmEnvelopePoint> points, int sustain = -1, int loop_start = -1,
                        int loop_end = -1);

// The show's instrument kit. Each returns a complete instrument; the songs pick
// volumes, panning and envelopes to taste afterwards.
XmInstrument KickDrum(float start_hz, float end_hz, float seconds);
XmInstrument SnareDrum(float body_hz, float seconds, uint32_t seed);
XmInstrument ClosedHat(float seconds, uint32_t seed);
XmInstrument OpenHat(uint32_t seed);  // looped noise shaped by a volume envelope
XmInstrument TomDrum(float start_hz, float end_hz, float seconds);
XmInstrument SawBass();               // 16-bit, one looped cycle
XmInstrument PwmLead();               // 8-bit, pulse width swept through the loop, auto-vibrato
XmInstrument ChipSquare();            // 8-bit bare square for arpeggios
XmInstrument ChordStab(bool minor);   // just-intonation triad on the played root
XmInstrument StringPad(uint32_t seed);  // 16-bit, ping-pong loop, panning envelope
XmInstrument SoftFlute();             // triangle-like lead for calm tunes
XmInstrument GlassBell();             // decaying two-partial bell
XmInstrument SoftBass();              // 16-bit rounded bass
XmInstrument NoiseRiser(uint32_t seed);  // looped pitched noise for sweeps
