// The page's sound card, run on the audio thread: the FM chip and the PC
// speaker, mixed into one mono signal. Once the page hands it the music
// service (music.wasm: the game's own song player), the songs play here
// too, and every register write goes through the service's chip, as the
// native game's writes go through its music service.
//
// Messages in:  { fm: [[frame, reg, value], ...] }   frame -1: at once
//               { speaker: [frame, hertz, seconds] } a square wave; hertz 0 rests
//               { music: WebAssembly.Module }        the music service
//               { play: Uint8Array }                 start the song of that source
//               { stop: true }                       stop the song (request 5)
//               { reset: true }                      a fresh chip
//               { capture: frames }                  record what is played
// Messages out: { silent: true }    nothing sounded or waited for a second
//               { error: text }     a message the card could not carry out
//               { played: true | false }  whether the song could be started
//               { captured: Float32Array, rate }

import { Opl2 } from './opl2.js';

const SPEAKER_LEVEL = 0.2;

// The music service's way out to the chip, and the little it needs of WASI.
function serviceImports(card) {
  const view = (ptr, n) => new Int16Array(card.service.memory.buffer, ptr, n);
  return {
    env: {
      opl_write: (reg, value) => card.chip.write(reg, value),
      opl_reset: () => card.chip.reset(),
      opl_render: (ptr, n) => card.chip.render(view(ptr, n)),
    },
    wasi_snapshot_preview1: {
      proc_exit: (code) => {
        throw new Error(`the music service ended (${code})`);
      },
      fd_write: () => 0,
      fd_close: () => 0,
      fd_seek: () => 0,
      environ_sizes_get: () => 0,
      environ_get: () => 0,
    },
  };
}

class SoundCard extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chip = new Opl2(sampleRate);
    this.service = null; // the music service's exports
    this.pending = []; // [frame, reg, value], in order of arrival
    this.tone = null; // { from, to, hertz }
    this.tonePhase = 0;
    this.quietFrames = 0;
    this.toldSilent = false;
    this.capture = null;
    this.buffer = new Float32Array(128);
    this.port.onmessage = (e) => {
      try {
        this.receive(e.data);
      } catch (error) {
        // The page hears of it; a song that could not start did not play.
        this.port.postMessage({ error: String(error) });
        if (e.data.play !== undefined) this.port.postMessage({ played: false });
      }
    };
  }

  receive(m) {
    if (m.music) {
      const instance = new WebAssembly.Instance(m.music, serviceImports(this));
      this.service = instance.exports;
      this.service._initialize();
      this.service.music_start(sampleRate);
    }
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
    if (m.play !== undefined) {
      let played = false;
      if (this.service) {
        const bytes = m.play; // the audio thread has no text encoder
        const at = this.service.music_text(bytes.length);
        new Uint8Array(this.service.memory.buffer, at, bytes.length).set(bytes);
        played = this.service.music_play() === 1;
      }
      this.toldSilent = false;
      this.port.postMessage({ played });
    }
    if (m.stop && this.service) this.service.music_stop();
    if (m.reset) {
      if (this.service) this.service.music_start(sampleRate);
      else this.chip.reset();
      this.pending = [];
    }
    if (m.capture) this.capture = { samples: new Float32Array(m.capture), at: 0 };
  }

  write(reg, value) {
    if (this.service) this.service.music_fm(reg, value);
    else this.chip.write(reg, value);
  }

  // The chip's sound (with the song, if one plays) into buf[from, to).
  renderChip(buf, from, to) {
    if (to <= from) return;
    if (!this.service) {
      this.chip.render(buf, from, to);
      return;
    }
    const n = to - from;
    const samples = new Int16Array(this.service.memory.buffer, this.service.music_render(n), n);
    for (let i = 0; i < n; i++) buf[from + i] = samples[i] / 32768;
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
        this.renderChip(buf, done, at);
        done = Math.max(done, at);
        this.write(reg, value);
      }
      this.pending.splice(0, i);
    }
    this.renderChip(buf, done, n);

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
    const waiting =
      this.pending.length > 0 ||
      this.tone !== null ||
      this.capture !== null ||
      (this.service !== null && this.service.music_playing() === 1);
    this.quietFrames = loud || waiting ? 0 : this.quietFrames + n;
    if (this.quietFrames >= sampleRate && !this.toldSilent) {
      this.toldSilent = true;
      this.port.postMessage({ silent: true });
    }
    return true;
  }
}

registerProcessor('vemar-sound-card', SoundCard);
