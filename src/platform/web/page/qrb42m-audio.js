// The AudioWorklet side of the show's audio device: plays the ring the music
// thread fills, straight out of the show's shared memory, and counts the frames
// it took. The shared words, in order (see web_audio.cpp): ready, ring address,
// ring bytes, generation, generation seen, frames taken (wrapping at 2^32).
'use strict';

const kRing = 1;
const kRingBytes = 2;
const kGeneration = 3;
const kSeen = 4;
const kFrames = 5;

class RingPlayer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.words = null;  // the shared words, once the page sends the memory
    this.samples = null;  // the whole memory as 16-bit samples
    this.generation = 0;
    this.ring = 0;
    this.ringFrames = 0;
    this.loopStart = 0;  // frames taken when the ring started
    this.port.onmessage = (message) => {
      this.words = new Int32Array(message.data.memory, message.data.shared, 6);
      this.samples = new Int16Array(message.data.memory);
    };
  }

  // Takes up a new ring, or none; after this the old ring is not read again.
  takeUpRing(generation) {
    const words = this.words;
    this.ring = Atomics.load(words, kRing);
    this.ringFrames = Atomics.load(words, kRingBytes) >> 2;
    this.loopStart = Atomics.load(words, kFrames) >>> 0;
    this.generation = generation;
    Atomics.store(words, kSeen, generation);
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const words = this.words;
    if (words === null || out.length === 0) return true;
    const generation = Atomics.load(words, kGeneration);
    if (generation !== this.generation) this.takeUpRing(generation);
    if (this.ring === 0 || this.ringFrames === 0) return true;

    const left = out[0];
    const right = out.length > 1 ? out[1] : out[0];
    const taken = Atomics.load(words, kFrames) >>> 0;
    let frame = ((taken - this.loopStart) >>> 0) % this.ringFrames;
    const first = this.ring >> 1;
    for (let i = 0; i < left.length; ++i) {
      const sample = first + frame * 2;
      left[i] = this.samples[sample] / 32768;
      right[i] = this.samples[sample + 1] / 32768;
      if (++frame === this.ringFrames) frame = 0;
    }
    Atomics.store(words, kFrames, (taken + left.length) | 0);
    return true;
  }
}

registerProcessor('qrb-ring-player', RingPlayer);
