// The page's side of the sound card (opl2/worklet.js): starts the audio
// when there is something to play, hands the card the music service and
// passes songs, register writes and speaker tones on, and lets the audio
// sleep when all is quiet, so that an idle tab costs no processor time.

export class SoundCard {
  // `musicUrl`: the music service (music.wasm), or nothing for a card
  // that only takes register writes.
  constructor(workletUrl, musicUrl = null) {
    this.workletUrl = workletUrl;
    this.musicUrl = musicUrl;
    this.playWaiters = [];
    this.context = null;
    this.node = null;
    this.ready = null;
    this.queue = []; // messages sent before the worklet was up
    this.captureWaiters = [];
    this.resting = false; // suspended by the card itself, for want of sound
  }

  // Browsers start audio only after the player has touched the page (or
  // when the page is allowed to); until then writes wait in the queue.
  start() {
    if (this.ready) return this.ready;
    this.context = new AudioContext({ latencyHint: 'interactive' });
    const music = this.musicUrl
      ? fetch(this.musicUrl).then((r) => {
          if (!r.ok) throw new Error(`${this.musicUrl}: ${r.status}`);
          return WebAssembly.compileStreaming(r);
        })
      : Promise.resolve(null);
    const worklet = this.context.audioWorklet.addModule(this.workletUrl);
    this.ready = Promise.all([worklet, music]).then(([, module]) => {
      this.node = new AudioWorkletNode(this.context, 'vemar-sound-card', {
        numberOfInputs: 0,
        outputChannelCount: [1],
      });
      this.node.onprocessorerror = () => console.error('the sound card has stopped with an error');
      this.node.connect(this.context.destination);
      this.node.port.onmessage = (e) => this.receive(e.data);
      if (module) this.node.port.postMessage({ music: module });
      for (const m of this.queue) this.node.port.postMessage(m);
      this.queue = [];
    });
    return this.ready;
  }

  receive(m) {
    if (m.silent && this.context.state === 'running') {
      this.context.suspend();
      this.resting = true;
    }
    if (m.error) console.error(`the sound card: ${m.error}`);
    if (m.played !== undefined) this.playWaiters.shift()?.(m.played);
    if (m.captured) {
      const waiters = this.captureWaiters;
      this.captureWaiters = [];
      for (const w of waiters) w({ samples: m.captured, rate: m.rate });
    }
  }

  send(m) {
    if (!this.ready) this.start();
    this.resting = false;
    if (this.context.state === 'suspended') this.context.resume();
    if (this.node) this.node.port.postMessage(m);
    else this.queue.push(m);
  }

  // The player touched the page: sound that was asked for before the
  // browser allowed any may start now (a card at rest stays at rest).
  touched() {
    if (this.context && !this.resting && this.context.state === 'suspended') this.context.resume();
  }

  // The output frame `seconds` from now, for writes scheduled ahead.
  frameIn(seconds) {
    if (!this.context) return -1;
    return Math.round((this.context.currentTime + seconds) * this.context.sampleRate);
  }

  fmWrite(reg, value, frame = -1) {
    this.send({ fm: [[frame, reg & 0xff, value & 0xff]] });
  }

  fmWrites(writes) {
    this.send({ fm: writes });
  }

  speaker(hertz, seconds, frame = -1) {
    this.send({ speaker: [frame, hertz, seconds] });
  }

  // Starts the song whose source is `text`; resolves to whether it plays.
  play(text) {
    if (!this.ready) this.start();
    return new Promise((done) => {
      this.playWaiters.push(done);
      this.send({ play: new TextEncoder().encode(text) });
    });
  }

  stop() {
    this.send({ stop: true });
  }

  // The next `seconds` of what the card plays: { samples, rate }.
  capture(seconds) {
    if (!this.ready) this.start();
    return this.ready.then(
      () =>
        new Promise((done) => {
          this.captureWaiters.push(done);
          this.send({ capture: Math.round(seconds * this.context.sampleRate) });
        }),
    );
  }

  get state() {
    return this.context ? this.context.state : 'none';
  }
}
