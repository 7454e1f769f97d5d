// The page around the show: a cover to click first (browsers play sound only
// after a gesture), the audio worklet that plays the music thread's ring, the
// NFO text placed where the show reads it, and the few services the web
// backend asks of the page (boxes, full screen, cursor, the wait for a frame).
'use strict';

const qrbPage = {
  canvas: document.getElementById('canvas'),
  cover: document.getElementById('cover'),
  audio: null,           // {context, node} once the worklet runs
  audioShared: 0,        // heap address of the words shared with the worklet
  framesShown: 0,        // frames handed to the browser
  startMs: 0,            // page time of the click on the cover
  firstFrameMs: 0,       // page time when the first frame was handed over
  frameTimes: [],        // page times of the last frames handed over
  fullscreenWanted: false,
  ended: false,

  // --- services of the web backend -------------------------------------
  confirm(caption, text) { return window.confirm(caption + '\n\n' + text); },
  alert(caption, text) { window.alert(caption + '\n\n' + text); },
  isFullscreen() { return this.fullscreenWanted; },
  setFullscreen(on) {
    if (on === this.fullscreenWanted) return;
    this.fullscreenWanted = on;
    if (on) {
      // Refused outside a key press or click: the show then stays in the page.
      this.canvas.requestFullscreen().catch(() => { this.fullscreenWanted = false; });
    } else if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    }
  },
  showCursor(visible) { this.canvas.style.cursor = visible ? '' : 'none'; },
  showCanvas(visible) {
    this.canvas.classList.toggle('shown', visible);
    if (visible) this.canvas.focus();
  },
  nextFrame() {
    const now = performance.now();
    if (this.framesShown++ === 0) this.firstFrameMs = now;
    this.frameTimes.push(now);
    if (this.frameTimes.length > 240) this.frameTimes.shift();
    return new Promise((resolve) => requestAnimationFrame(() => resolve()));
  },

  // --- what the page tells about the running show ----------------------
  // Frames the worklet has taken from the music thread's ring.
  audioFramesPlayed() {
    if (!this.audioShared) return 0;
    return Atomics.load(HEAPU32, (this.audioShared >> 2) + 5);
  },
  audioState() { return this.audio ? this.audio.context.state : 'none'; },

  // --- start-up ----------------------------------------------------------
  async startAudio() {
    try {
      const context = new AudioContext({sampleRate: 44100});
      await context.audioWorklet.addModule('qrb42m-audio.js');
      const node = new AudioWorkletNode(context, 'qrb-ring-player',
                                        {numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2]});
      node.connect(context.destination);
      await context.resume();
      this.audio = {context, node};
    } catch (error) {
      console.warn('qrb42m: no audio (' + error + '); the show goes on silent');
    }
  },

  // The worklet reads the shared memory directly; the backend's AudioOpen
  // succeeds once the ready word is set.
  connectAudio() {
    if (!this.audio || !crossOriginIsolated) return;
    this.audioShared = Module._qrb_web_audio_shared();
    this.audio.node.port.postMessage({memory: HEAPU8.buffer, shared: this.audioShared});
    Atomics.store(HEAP32, this.audioShared >> 2, 1);
  },

  async start() {
    this.startMs = performance.now();
    this.cover.textContent = 'loading\u2026';
    await this.startAudio();
    let nfo = null;
    try {
      const response = await fetch('qrb42.nfo');
      if (response.ok) nfo = new Uint8Array(await response.arrayBuffer());
    } catch (error) {
      console.warn('qrb42m: no qrb42.nfo (' + error + '); F3 does nothing');
    }
    window.Module = {
      canvas: this.canvas,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      preRun: [() => { if (nfo) FS.writeFile('qrb42.nfo', nfo); }],
      onRuntimeInitialized: () => {
        this.cover.remove();
        this.connectAudio();
      },
      // main waits for frames, so it returns long after it was called: the
      // show has ended when its last wait is over and nothing waits again.
      postRun: [() => {
        if (!Asyncify.currData) {
          this.end();
          return;
        }
        Asyncify.whenDone().then(() => this.end(), (error) => {
          console.error('qrb42m stopped: ' + error);
          this.end();
        });
      }],
    };
    const script = document.createElement('script');
    script.src = 'qrb42m.js';
    document.body.appendChild(script);
  },

  end() {
    this.ended = true;
    if (this.audio) this.audio.context.close();
    this.showCanvas(false);
    const note = document.createElement('div');
    note.id = 'ended';
    note.textContent = 'the show has ended \u2014 reload the page to watch it again';
    document.body.appendChild(note);
  },
};

document.addEventListener('fullscreenchange', () => {
  qrbPage.fullscreenWanted = document.fullscreenElement !== null;
});
qrbPage.cover.addEventListener('click', () => qrbPage.start(), {once: true});
