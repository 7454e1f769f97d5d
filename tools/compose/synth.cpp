// Instrument synthesis for the composer: waves are rendered in float, shaped,
// then quantised into XM samples with their loops, tuning and envelopes.
#include "compose/synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;
// TuneForCycle scales this by the cycle length, so a one-cycle wave is tuned to sound at middle C
// when played at C-4.
constexpr double kMiddleC = 261.6255653;  // Hz
// The XM reference rate: a sample with relative note 0 and finetune 0 plays at this many values
// per second on C-4.
constexpr double kC4Rate = 8363.0;        // values per second of a sample played at C-4

// Rates of the drum samples: high enough for their brightest content, low enough
// to keep the modules small.
constexpr double kLowDrumRate = 11025.0;
constexpr double kSnareRate = 16000.0;
constexpr double kHatRate = 22050.0;

// Exponential decay that starts at 1 and falls to 1/e (about 0.37) when t equals decay_seconds.
double Envelope(double t, double decay_seconds) { return std::exp(-t / decay_seconds); }

// One-pole low-pass over a whole wave; `amount` near 1 smooths more.
void Smooth(Wave& wave, float amount) {
  // The filter starts from silence, so the first values rise from zero. With amount 0.35, each
  // output keeps 65 % of the new input.
  float state = 0.0f;
  for (float& v : wave) {
    state = state * amount + v * (1.0f - amount);
    v = state;
  }
}

// First difference: pushes noise energy up the spectrum for cymbals.
void HighPass(Wave& wave) {
  // Starting from 0 makes the first output equal the first input.
  float previous = 0.0f;
  for (float& v : wave) {
    const float current = v;
    v = current - previous;
    previous = current;
  }
}

}  // namespace

// Advances the generator and maps its state to [-1, 1): x / 2^31 - 1, so x = 2^31 gives 0. A zero
// state stays zero forever, so seeds must be non-zero.
float NextNoise(NoiseSource& noise) {
  // xorshift32: tiny, deterministic, good enough for drums.
  uint32_t x = noise.state;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  noise.state = x;
  return static_cast<float>(static_cast<double>(x) / 2147483648.0 - 1.0);
}

// Band-limited saw: the first `harmonics` sine partials at 1/k amplitude, scaled by 2/π. Phase is
// in cycles, so 1.0 is one full period.
float SawWave(double phase, int harmonics) {
  double sum = 0.0;
  for (int k = 1; k <= harmonics; ++k) sum += std::sin(2.0 * kPi * k * phase) / k;
  return static_cast<float>(sum * 2.0 / kPi);
}

// Odd harmonics only, and `harmonics` is the highest k, so 11 sums k = 1, 3, 5, 7, 9 and 11.
float SquareWave(double phase, int harmonics) {
  double sum = 0.0;
  for (int k = 1; k <= harmonics; k += 2) sum += std::sin(2.0 * kPi * k * phase) / k;
  return static_cast<float>(sum * 4.0 / kPi);
}

// Odd partials at 1/k² with alternating signs, scaled by 8/π² so the full series peaks near ±1.
float TriangleWave(double phase, int harmonics) {
  double sum = 0.0;
  double sign = 1.0;
  for (int k = 1; k <= harmonics; k += 2) {
    sum += sign * std::sin(2.0 * kPi * k * phase) / (static_cast<double>(k) * k);
    sign = -sign;
  }
  return static_cast<float>(sum * 8.0 / (kPi * kPi));
}

// Only the duty changes the shape: 0.5 gives a square, and smaller values give narrower pulses.
float PulseWave(double phase, double duty, int harmonics) {
  // The difference of two saws offset by the duty is a pulse with no DC.
  return 0.5f * (SawWave(phase, harmonics) - SawWave(phase - duty, harmonics));
}

// fn is called in index order, 0 to count - 1. KickDrum's lambda depends on that, since it adds to
// its phase on each call.
Wave RenderWave(int count, const std::function<float(int)>& fn) {
  Wave wave(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) wave[static_cast<size_t>(i)] = fn(i);
  return wave;
}

// An all-silent wave is left as it is, avoiding a division by zero. Otherwise every value is
// scaled by peak / highest: a highest of 1.8 with peak 0.9 halves the wave.
void ScaleToPeak(Wave& wave, float peak) {
  float highest = 0.0f;
  for (float v : wave) highest = std::max(highest, std::fabs(v));
  if (highest <= 0.0f) return;
  for (float& v : wave) v *= peak / highest;
}

void FadeIn(Wave& wave, int count) {
  // The ramp is clamped to the wave's length. Value i is multiplied by i / n, so the first value
  // becomes 0.
  const int n = std::min<int>(count, static_cast<int>(wave.size()));
  for (int i = 0; i < n; ++i) wave[static_cast<size_t>(i)] *= static_cast<float>(i) / n;
}

void FadeOut(Wave& wave, int count) {
  const int size = static_cast<int>(wave.size());
  const int n = std::min(count, size);
  // Counts back from the end, so the very last value is multiplied by 0 and the wave ends in
  // silence.
  for (int i = 0; i < n; ++i) wave[static_cast<size_t>(size - 1 - i)] *= static_cast<float>(i) / n;
}

Tuning TuneForRate(double values_per_second) {
  // Semitones from the reference rate. For 22050 this is 12 * log2(2.637) ≈ 16.78, giving relative
  // note 17 and finetune round(-0.22 * 128) = -28.
  const double semitones = 12.0 * std::log2(values_per_second / kC4Rate);
  const double whole = std::round(semitones);
  Tuning tuning;
  tuning.relative_note = static_cast<int8_t>(std::clamp(whole, -96.0, 95.0));
  // Finetune counts 1/128 semitone, and both fields are clamped to the ranges of their int8_t
  // fields.
  tuning.finetune = static_cast<int8_t>(std::clamp(std::round((semitones - whole) * 128.0), -128.0, 127.0));
  return tuning;
}

// A cycle of N values sounds at middle C when played at 261.63 * N values per second. For N = 64
// that is about 16744, giving relative note 12 and finetune 2.
Tuning TuneForCycle(double values_per_cycle) { return TuneForRate(kMiddleC * values_per_cycle); }

XmSample MakeSample(const char* name, const Wave& wave, int bits, SampleLoop loop, Tuning tuning,
                    uint8_t volume, uint8_t panning) {
  XmSample sample;
  sample.name = name;
  sample.bits = bits;
  // Quantisation maps 1.0 to 127 (8-bit) or 32767 (16-bit) and clamps the low end at -128 or
  // -32768. At 8 bits, 0.9 becomes round(114.3) = 114.
  const double scale = bits == 16 ? 32767.0 : 127.0;
  const double low = bits == 16 ? -32768.0 : -128.0;
  sample.data.reserve(wave.size());
  for (float v : wave) {
    sample.data.push_back(static_cast<int16_t>(std::clamp(std::round(v * scale), low, scale)));
  }
  sample.loop = loop.kind;
  // An unlooped sample stores zero loop bounds, whatever the SampleLoop holds.
  sample.loop_start = loop.kind == XmLoop::None ? 0 : loop.start;
  sample.loop_length = loop.kind == XmLoop::None ? 0 : loop.length;
  sample.relative_note = tuning.relative_note;
  sample.finetune = tuning.finetune;
  sample.volume = volume;
  sample.panning = panning;
  return sample;
}

XmInstrument MakeInstrument(const char* name, XmSample sample) {
  XmInstrument instrument;
  instrument.name = name;
  instrument.samples.push_back(std::move(sample));
  // Every note maps to sample 0, the only one added above.
  instrument.note_sample_map.fill(0);
  return instrument;
}

// Bit 1 turns the envelope on, bit 2 adds the sustain point and bit 4 the loop. A negative sustain
// skips the sustain, and the loop needs both bounds to be non-negative. Sustain and loop values
// are point indices, not ticks.
XmEnvelope MakeEnvelope(std::vector<XmEnvelopePoint> points, int sustain, int loop_start, int loop_end) {
  XmEnvelope envelope;
  envelope.points = std::move(points);
  envelope.flags = 1;
  if (sustain >= 0) {
    envelope.sustain_point = static_cast<uint8_t>(sustain);
    envelope.flags |= 2;
  }
  if (loop_start >= 0 && loop_end >= 0) {
    envelope.loop_start_point = static_cast<uint8_t>(loop_start);
    envelope.loop_end_point = static_cast<uint8_t>(loop_end);
    envelope.flags |= 4;
  }
  return envelope;
}

XmInstrument KickDrum(float start_hz, float end_hz, float seconds) {
  // The length follows the duration, so 0.26 seconds gives 2866 values at 11025 per second.
  const int count = static_cast<int>(seconds * kLowDrumRate);
  double phase = 0.0;
  Wave wave = RenderWave(count, [&](int i) {
    const double t = i / kLowDrumRate;
    // Pitch falls from start_hz toward end_hz with a 35 ms time constant. Phase is accumulated
    // rather than computed from t, because the frequency changes on every value.
    const double hz = end_hz + (start_hz - end_hz) * Envelope(t, 0.035);
    phase += hz / kLowDrumRate;
    // A touch of saturation gives the body some punch.
    return static_cast<float>(std::tanh(1.6 * std::sin(2.0 * kPi * phase)) * Envelope(t, seconds * 0.45));
  });
  // The short fade-in avoids a click at the onset. The fade-out covers the last 220 values (20
  // ms).
  FadeIn(wave, 16);
  FadeOut(wave, static_cast<int>(0.02 * kLowDrumRate));
  ScaleToPeak(wave, 0.95f);
  // Tuned to its render rate, so C-4 plays the kick unchanged.
  return MakeInstrument("kick", MakeSample("kick", wave, 8, {}, TuneForRate(kLowDrumRate), 64, 128));
}

// Same synthesis as the kick, renamed in both the instrument and its sample.
XmInstrument TomDrum(float start_hz, float end_hz, float seconds) {
  XmInstrument tom = KickDrum(start_hz, end_hz, seconds);
  tom.name = "tom";
  tom.samples[0].name = "tom";
  return tom;
}

XmInstrument SnareDrum(float body_hz, float seconds, uint32_t seed) {
  const int count = static_cast<int>(seconds * kSnareRate);
  NoiseSource noise{seed};
  // The rattle is rendered in full first so the body lambda can index it by position. It is
  // high-passed to brighten it.
  Wave rattle = RenderWave(count, [&](int) { return NextNoise(noise); });
  HighPass(rattle);
  Wave wave = RenderWave(count, [&](int i) {
    const double t = i / kSnareRate;
    // The body starts at 1.5 times body_hz and settles to body_hz within a few milliseconds.
    const double hz = body_hz * (1.0 + 0.5 * Envelope(t, 0.01));
    const double body = std::sin(2.0 * kPi * hz * t) * Envelope(t, 0.045);
    const double mix = 0.8 * body + 0.55 * rattle[static_cast<size_t>(i)] * Envelope(t, seconds * 0.4);
    // Soft clipping lifts the rattle against the body's first peak.
    return static_cast<float>(std::tanh(2.5 * mix));
  });
  FadeIn(wave, 12);
  FadeOut(wave, static_cast<int>(0.015 * kSnareRate));
  ScaleToPeak(wave, 0.95f);
  return MakeInstrument("snare", MakeSample("snare", wave, 8, {}, TuneForRate(kSnareRate), 64, 128));
}

XmInstrument ClosedHat(float seconds, uint32_t seed) {
  const int count = static_cast<int>(seconds * kHatRate);
  NoiseSource noise{seed};
  Wave wave = RenderWave(count, [&](int) { return NextNoise(noise); });
  // Two first differences push the noise further up the spectrum than the snare's single one.
  HighPass(wave);
  HighPass(wave);
  // Normalising before tanh gives the same drive whatever level the differences produced.
  ScaleToPeak(wave, 1.0f);
  for (int i = 0; i < count; ++i) {
    const float shaped = static_cast<float>(std::tanh(2.0 * wave[static_cast<size_t>(i)]));
    wave[static_cast<size_t>(i)] = shaped * static_cast<float>(Envelope(i / kHatRate, seconds * 0.3));
  }
  FadeIn(wave, 8);
  FadeOut(wave, static_cast<int>(0.005 * kHatRate));
  ScaleToPeak(wave, 0.9f);
  return MakeInstrument("hat", MakeSample("hat", wave, 8, {}, TuneForRate(kHatRate), 64, 128));
}

XmInstrument OpenHat(uint32_t seed) {
  // 2048 noise values. The loop runs from value 8 for 2040 values, ending exactly at the last one.
  const int count = 2048;
  NoiseSource noise{seed};
  Wave wave = RenderWave(count, [&](int) { return NextNoise(noise); });
  HighPass(wave);
  HighPass(wave);
  FadeIn(wave, 8);
  ScaleToPeak(wave, 0.8f);
  // The loop leaves out the faded start; noise has no waveform to keep continuous.
  XmInstrument hat = MakeInstrument(
      "open hat", MakeSample("open hat", wave, 8, {XmLoop::Forward, 8, count - 8}, TuneForRate(kHatRate), 64, 128));
  // With no sustain the envelope reaches 0 at tick 18, which silences the looping sample without a
  // note cut.
  hat.volume_envelope = MakeEnvelope({{0, 64}, {3, 40}, {10, 14}, {18, 0}});
  return hat;
}

XmInstrument SawBass() {
  constexpr int kCycle = 128;
  auto cycle = [](int i) {
    const double phase = static_cast<double>(i) / kCycle;
    // A saw whose upper harmonics fall faster than 1/k: full but not buzzy.
    double sum = 0.0;
    for (int k = 1; k <= 30; ++k) sum += std::sin(2.0 * kPi * k * phase) / std::pow(k, 1.35);
    return static_cast<float>(sum);
  };
  // Two cycles: the first is faded in as the attack and the second is the one-cycle loop.
  Wave wave = RenderWave(2 * kCycle, cycle);
  FadeIn(wave, kCycle / 2);
  ScaleToPeak(wave, 0.9f);
  XmInstrument bass = MakeInstrument(
      "saw bass", MakeSample("saw bass", wave, 16, {XmLoop::Forward, kCycle, kCycle}, TuneForCycle(kCycle), 64, 128));
  // Holds at 44 from sustain point 2 (tick 24) until key-off, then fades out.
  bass.volume_envelope = MakeEnvelope({{0, 64}, {4, 54}, {24, 44}}, 2);
  bass.fadeout = 1024;
  return bass;
}

XmInstrument PwmLead() {
  constexpr int kCycle = 64;
  constexpr int kLoopCycles = 32;
  // The loop is 2048 values of 64-value cycles. With the attack cycle the sample is 2112 values
  // long.
  constexpr int kLoop = kCycle * kLoopCycles;
  auto value = [](int i) {
    const double phase = static_cast<double>(i) / kCycle;
    // The duty breathes from 50 % to 20 % and back once per loop; the first
    // cycle is an attack copy of the loop's start.
    const int in_loop = i < kCycle ? i : i - kCycle;
    const double sweep = 0.5 - 0.5 * std::cos(2.0 * kPi * in_loop / kLoop);
    return PulseWave(phase, 0.5 - 0.3 * sweep, 14);
  };
  Wave wave = RenderWave(kCycle + kLoop, value);
  FadeIn(wave, kCycle / 2);
  ScaleToPeak(wave, 0.9f);
  XmInstrument lead = MakeInstrument(
      "pwm lead", MakeSample("pwm lead", wave, 8, {XmLoop::Forward, kCycle, kLoop}, TuneForCycle(kCycle), 64, 128));
  lead.volume_envelope = MakeEnvelope({{0, 44}, {2, 64}, {10, 52}, {40, 46}}, 3);
  lead.fadeout = 900;
  // Automatic vibrato with type 0, fading in over the sweep.
  lead.vibrato_type = 0;
  lead.vibrato_sweep = 40;
  lead.vibrato_depth = 8;
  lead.vibrato_rate = 10;
  return lead;
}

XmInstrument ChipSquare() {
  constexpr int kCycle = 32;
  // 32 values per cycle with odd harmonics up to 11. As with the bass, two cycles give an attack
  // and a loop.
  Wave wave = RenderWave(2 * kCycle, [](int i) { return SquareWave(static_cast<double>(i) / kCycle, 11); });
  FadeIn(wave, kCycle / 2);
  ScaleToPeak(wave, 0.85f);
  XmInstrument chip = MakeInstrument(
      "chip square", MakeSample("chip square", wave, 8, {XmLoop::Forward, kCycle, kCycle}, TuneForCycle(kCycle), 64, 128));
  chip.volume_envelope = MakeEnvelope({{0, 64}, {3, 44}, {10, 30}}, 2);
  chip.fadeout = 2048;
  return chip;
}

XmInstrument ChordStab(bool minor) {
  // Just intonation keeps the three voices periodic over a short loop: the root's
  // cycle is 60 values, the third's 48 (major) or 50 (minor), the fifth's 40.
  constexpr int kRootCycle = 60;
  // A loop holds a whole number of every voice's cycles. For major lcm(60, 48, 40) = 240, for
  // minor lcm(60, 50, 40) = 600. The ratios 5:4 or 6:5 and 3:2 give the third and fifth.
  const int third_cycle = minor ? 50 : 48;
  const int loop = minor ? 600 : 240;
  auto value = [third_cycle](int i) {
    // Each voice gets cycle / 4 harmonics (15, 12 and 10), which keeps the saws band-limited at
    // their own cycle length.
    auto voice = [i](int cycle) { return SawWave(static_cast<double>(i) / cycle, cycle / 4); };
    return voice(kRootCycle) + 0.8f * voice(third_cycle) + 0.8f * voice(40);
  };
  Wave wave = RenderWave(2 * loop, value);
  Smooth(wave, 0.35f);
  // The smoothing filter settles within the first loop, so the loop copy that
  // follows it is continuous with its own start.
  Wave settled(wave.begin() + loop, wave.end());
  Wave attack(settled);
  FadeIn(attack, 40);
  attack.insert(attack.end(), settled.begin(), settled.end());
  ScaleToPeak(attack, 0.9f);
  const char* name = minor ? "minor stab" : "major stab";
  XmInstrument stab = MakeInstrument(
      name, MakeSample(name, attack, 8, {XmLoop::Forward, static_cast<uint32_t>(loop), static_cast<uint32_t>(loop)},
                       TuneForCycle(kRootCycle), 64, 128));
  // No sustain: the stab falls to 0 by tick 20 even though the sample loops.
  stab.volume_envelope = MakeEnvelope({{0, 64}, {2, 46}, {8, 22}, {20, 0}});
  return stab;
}

XmInstrument StringPad(uint32_t seed) {
  constexpr int kCycle = 64;
  constexpr int kAttack = kCycle;
  constexpr int kBody = 1536;
  NoiseSource noise{seed};
  // Three slightly detuned voices with random starting phases; the ping-pong
  // loop plays their slow beating forward and back, which reads as a chorus.
  const double phases[3] = {0.0, 0.5 + 0.5 * NextNoise(noise), 0.5 + 0.5 * NextNoise(noise)};
  // The second and third voices are tuned slightly sharp and slightly flat of the first.
  const double detune[3] = {1.0, 1.0045, 0.9962};
  auto value = [&](int i) {
    double sum = 0.0;
    for (int v = 0; v < 3; ++v) {
      const double phase = phases[v] + detune[v] * i / kCycle;
      for (int k = 1; k <= 10; ++k) sum += std::sin(2.0 * kPi * k * phase) / std::pow(k, 1.5);
    }
    return static_cast<float>(sum);
  };
  Wave wave = RenderWave(kAttack + kBody, value);
  // The whole first cycle is faded in. The ping-pong loop then covers the 1536-value body after
  // it.
  FadeIn(wave, kAttack);
  ScaleToPeak(wave, 0.9f);
  XmInstrument pad = MakeInstrument(
      "string pad", MakeSample("string pad", wave, 16, {XmLoop::PingPong, kAttack, kBody}, TuneForCycle(kCycle), 64, 128));
  // Swells from silence to 64 over 20 ticks, then holds at 54 at sustain point 2 until key-off.
  pad.volume_envelope = MakeEnvelope({{0, 0}, {20, 64}, {40, 54}}, 2);
  // Panning loops over all four points and returns to 32 at the end, so the wrap is seamless.
  pad.panning_envelope = MakeEnvelope({{0, 32}, {60, 44}, {120, 20}, {180, 32}}, -1, 0, 3);
  pad.fadeout = 300;
  pad.vibrato_type = 0;
  pad.vibrato_sweep = 60;
  pad.vibrato_depth = 4;
  pad.vibrato_rate = 5;
  return pad;
}

XmInstrument SoftFlute() {
  constexpr int kCycle = 64;
  auto value = [](int i) {
    const double phase = static_cast<double>(i) / kCycle;
    // A triangle with a quarter-level sine an octave up.
    return TriangleWave(phase, 9) + 0.25f * static_cast<float>(std::sin(4.0 * kPi * phase));
  };
  Wave wave = RenderWave(2 * kCycle, value);
  FadeIn(wave, kCycle / 2);
  ScaleToPeak(wave, 0.9f);
  XmInstrument flute = MakeInstrument(
      "soft flute", MakeSample("soft flute", wave, 8, {XmLoop::Forward, kCycle, kCycle}, TuneForCycle(kCycle), 64, 128));
  flute.volume_envelope = MakeEnvelope({{0, 0}, {5, 64}, {16, 54}}, 2);
  flute.fadeout = 700;
  flute.vibrato_type = 0;
  flute.vibrato_sweep = 30;
  flute.vibrato_depth = 10;
  flute.vibrato_rate = 9;
  return flute;
}

XmInstrument GlassBell() {
  constexpr int kCycle = 16;
  // 1536 values of strike, after which one clean 16-value cycle is looped.
  constexpr int kStrike = 96 * kCycle;  // inharmonic partials have died away by here
  auto value = [](int i) {
    const double phase = static_cast<double>(i) / kCycle;
    const double strike = std::max(0.0, 1.0 - static_cast<double>(i) / kStrike);
    const double ring = std::sin(2.0 * kPi * phase);
    // The partials at 2.76 and 5.4 times the fundamental do not repeat within 16 values, so they
    // are faded by strike² to exactly zero at kStrike, before the loop starts.
    const double shimmer = std::sin(2.0 * kPi * 2.76 * phase) * 0.5 + std::sin(2.0 * kPi * 5.4 * phase) * 0.25;
    return static_cast<float>(ring + shimmer * strike * strike);
  };
  Wave wave = RenderWave(kStrike + kCycle, value);
  FadeIn(wave, 6);
  ScaleToPeak(wave, 0.9f);
  XmInstrument bell = MakeInstrument(
      "glass bell", MakeSample("glass bell", wave, 8, {XmLoop::Forward, kStrike, kCycle}, TuneForCycle(kCycle), 64, 128));
  // No sustain: the bell rings out to 0 by tick 70.
  bell.volume_envelope = MakeEnvelope({{0, 64}, {8, 40}, {30, 18}, {70, 0}});
  return bell;
}

XmInstrument SoftBass() {
  constexpr int kCycle = 128;
  auto value = [](int i) {
    const double phase = static_cast<double>(i) / kCycle;
    // A sine with quieter second and third harmonics, rounder than SawBass.
    return static_cast<float>(std::sin(2.0 * kPi * phase) + 0.3 * std::sin(4.0 * kPi * phase) +
                              0.12 * std::sin(6.0 * kPi * phase));
  };
  Wave wave = RenderWave(2 * kCycle, value);
  FadeIn(wave, kCycle / 2);
  ScaleToPeak(wave, 0.9f);
  XmInstrument bass = MakeInstrument(
      "soft bass", MakeSample("soft bass", wave, 16, {XmLoop::Forward, kCycle, kCycle}, TuneForCycle(kCycle), 64, 128));
  // The short rise from 0 to 64 over 2 ticks softens the start of each note, and sustain point 2
  // holds it at 50.
  bass.volume_envelope = MakeEnvelope({{0, 0}, {2, 64}, {20, 50}}, 2);
  bass.fadeout = 1200;
  return bass;
}

XmInstrument NoiseRiser(uint32_t seed) {
  constexpr int kCount = 1024;
  NoiseSource noise{seed};
  Wave wave = RenderWave(kCount, [&](int) { return NextNoise(noise); });
  // Smoothing darkens the raw noise before the loop.
  Smooth(wave, 0.5f);
  FadeIn(wave, 16);
  ScaleToPeak(wave, 0.8f);
  // The loop skips the 16 faded-in values and runs to the end (1008 values). The rise in pitch
  // comes from the portamento effects written in the songs.
  return MakeInstrument("noise riser", MakeSample("noise riser", wave, 8, {XmLoop::Forward, 16, kCount - 16},
                                                  TuneForRate(kSnareRate), 64, 128));
}
