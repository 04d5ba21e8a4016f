// The page's music service (music.wasm, the game's own song player built
// for the audio thread) run in node on the page's FM chip, as the sound
// card runs it in the browser.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { Opl2 } from '../../opl2/opl2.js';
import { repoRoot } from './native.js';

const site = process.env.VEMAR_WEB_SITE || join(repoRoot, 'build-web/site');

export function musicService(rate) {
  const chip = new Opl2(rate);
  let memory = null;
  const imports = {
    env: {
      opl_write: (reg, value) => chip.write(reg, value),
      opl_reset: () => chip.reset(),
      opl_render: (ptr, n) => chip.render(new Int16Array(memory.buffer, ptr, n)),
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
  const path = join(site, 'opl2/music.wasm');
  let bytes;
  try {
    bytes = readFileSync(path);
  } catch {
    throw new Error(`${path} is missing: build it with "bash scripts/web.sh" first`);
  }
  const x = new WebAssembly.Instance(new WebAssembly.Module(bytes), imports).exports;
  memory = x.memory;
  x._initialize();
  x.music_start(rate);
  return {
    play(text) {
      const b = Buffer.from(text);
      new Uint8Array(memory.buffer, x.music_text(b.length), b.length).set(b);
      return x.music_play() === 1;
    },
    stop: () => x.music_stop(),
    fm: (reg, value) => x.music_fm(reg, value),
    playing: () => x.music_playing() === 1,
    // The next `samples` samples, rendered in blocks as the audio thread does.
    render(samples, block = 128) {
      const out = new Int16Array(samples);
      for (let at = 0; at < samples; at += block) {
        const n = Math.min(block, samples - at);
        out.set(new Int16Array(memory.buffer, x.music_render(n), n), at);
      }
      return out;
    },
  };
}
