// The page's sound card, run on the audio thread: the FM chip and the PC
// speaker, mixed into one mono signal. The page sends it register writes and
// speaker tones, each for a given output frame (or at once), so that a song
// scheduled ahead keeps its time to the sample.
//
// Messages in:  { fm: [[frame, reg, value], ...] }   frame -1: at once
//               { speaker: [frame, hertz, seconds] } a square wave; hertz 0 rests
//               { reset: true }                      a fresh chip, speaker still
//               { capture: frames }                  record what is played
// Messages out: { silent: true }    nothing sounded or waited for a second
//               { captured: Float32Array, rate }

import { Opl2 } from './opl2.js';

const SPEAKER_LEVEL = 0.2;

class SoundCard extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chip = new Opl2(sampleRate);
    this.pending = []; // [frame, reg, value], in order of arrival
    this.tone = null; // { from, to, hertz }
    this.tonePhase = 0;
    this.quietFrames = 0;
    this.toldSilent = false;
    this.capture = null;
    this.buffer = new Float32Array(128);
    this.port.onmessage = (e) => this.receive(e.data);
  }

  receive(m) {
    if (m.fm) {
      for (const w of m.fm) this.pending.push(w);
      this.toldSilent = false;
    }
    if (m.speaker) {
      const [frame, hertz, seconds] = m.speaker;
      const from = frame < 0 ? currentFrame : frame;
      this.tone = { from, to: from + Math.round(seconds * sampleRate), hertz };
      this.toldSilent = false;
    }
    if (m.reset) {
      this.chip.reset();
      this.pending = [];
    }
    if (m.capture) this.capture = { samples: new Float32Array(m.capture), at: 0 };
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const n = out[0].length;
    if (this.buffer.length !== n) this.buffer = new Float32Array(n);
    const buf = this.buffer;
    const start = currentFrame;
    // Writes due in this block land on their own frame; late ones at once.
    let done = 0;
    if (this.pending.length) {
      this.pending.sort((a, b) => Math.max(a[0], start) - Math.max(b[0], start));
      let i = 0;
      for (; i < this.pending.length; i++) {
        const [frame, reg, value] = this.pending[i];
        const at = Math.max(frame, start) - start;
        if (at >= n) break;
        if (at > done) {
          this.chip.render(buf, done, at);
          done = at;
        }
        this.chip.write(reg, value);
      }
      this.pending.splice(0, i);
    }
    this.chip.render(buf, done, n);

    let loud = false;
    for (let i = 0; i < n; i++) {
      const frame = start + i;
      const t = this.tone;
      if (t && frame >= t.from && frame < t.to && t.hertz > 0) {
        this.tonePhase += t.hertz / sampleRate;
        if (this.tonePhase >= 1) this.tonePhase -= 1;
        buf[i] += this.tonePhase < 0.5 ? SPEAKER_LEVEL : -SPEAKER_LEVEL;
      }
      const v = buf[i] > 1 ? 1 : buf[i] < -1 ? -1 : buf[i];
      buf[i] = v;
      if (v !== 0) loud = true;
    }
    if (this.tone && start + n >= this.tone.to) this.tone = null;
    for (const channel of out) channel.set(buf);

    if (this.capture) {
      const c = this.capture;
      const take = Math.min(n, c.samples.length - c.at);
      c.samples.set(buf.subarray(0, take), c.at);
      c.at += take;
      if (c.at === c.samples.length) {
        this.port.postMessage({ captured: c.samples, rate: sampleRate });
        this.capture = null;
      }
    }

    // A second of silence with nothing to come: the page may let the audio sleep.
    const waiting = this.pending.length > 0 || this.tone !== null || this.capture !== null;
    this.quietFrames = loud || waiting ? 0 : this.quietFrames + n;
    if (this.quietFrames >= sampleRate && !this.toldSilent) {
      this.toldSilent = true;
      this.port.postMessage({ silent: true });
    }
    return true;
  }
}

registerProcessor('vemar-sound-card', SoundCard);
