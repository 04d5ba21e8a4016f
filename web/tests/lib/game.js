// The game on both sides: the native programs run headless in a folder of
// their own, and the page driven in Chromium, with what each needs to be
// compared with the other.
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { canvasColours, until } from '../harness/browser.js';
import { nativeGameDir, scratchDir } from './native.js';
import { readIndexedPng } from './png.js';

// Runs the native launcher headless (and the main game it hands over to)
// in a copy of the game folder. `keys` in the key-script language; `files`
// put into the folder first. Returns what the run left: { dir, screen
// (colour numbers, null without a picture), state, transcript, sounds }.
export function runNative({ keys, seed = 1, music = true, intro = 'skip', files = {}, program = 'launcher' }) {
  const dir = scratchDir();
  cpSync(nativeGameDir(), dir, { recursive: true });
  for (const [name, content] of Object.entries(files)) writeFileSync(join(dir, name), content);
  writeFileSync(join(dir, 'keys.txt'), keys);
  execFileSync(join(dir, program), music && program === 'launcher' ? ['MUSICSWITCH'] : [], {
    cwd: dir,
    env: {
      ...process.env,
      VEMAR_DISPLAY: 'headless',
      VEMAR_SEED: String(seed),
      VEMAR_KEYS: 'keys.txt',
      VEMAR_SCREENSHOT: 'screen.png',
      VEMAR_STATE: 'state.txt',
      VEMAR_TRANSCRIPT: 'transcript.txt',
      VEMAR_SOUNDS: 'sounds.txt',
      VEMAR_INTRO: intro,
    },
    stdio: ['ignore', 'ignore', 'pipe'],
    timeout: 60000,
  });
  const text = (name) => (existsSync(join(dir, name)) ? readFileSync(join(dir, name), 'utf8') : '');
  let screen = null;
  if (existsSync(join(dir, 'screen.png'))) {
    // As the screen showed them: each pixel's colour number through the palette.
    const png = readIndexedPng(join(dir, 'screen.png'));
    const egaOf = (rgb) => EGA_RGB.findIndex((c) => c.every((v, i) => v === rgb[i]));
    const shown = png.palette.map(egaOf);
    screen = { width: png.width, height: png.height, colours: Array.from(png.indices, (i) => shown[i]) };
  }
  return {
    dir,
    screen,
    state: text('state.txt'),
    transcript: text('transcript.txt'),
    sounds: text('sounds.txt'),
  };
}

export const EGA_RGB = [
  [0x00, 0x00, 0x00], [0x00, 0x00, 0xaa], [0x00, 0xaa, 0x00], [0x00, 0xaa, 0xaa],
  [0xaa, 0x00, 0x00], [0xaa, 0x00, 0xaa], [0xaa, 0x55, 0x00], [0xaa, 0xaa, 0xaa],
  [0x55, 0x55, 0x55], [0x55, 0x55, 0xff], [0x55, 0xff, 0x55], [0x55, 0xff, 0xff],
  [0xff, 0x55, 0x55], [0xff, 0x55, 0xff], [0xff, 0xff, 0x55], [0xff, 0xff, 0xff],
];

// `name value` lines as an object.
export function stateValues(text) {
  const values = {};
  for (const line of text.trim().split('\n')) {
    const at = line.indexOf(' ');
    if (at > 0) values[line.slice(0, at)] = line.slice(at + 1);
  }
  return values;
}

// ---- The page ------------------------------------------------------------------------

// Waits until the page's transcript holds `text`.
export async function untilShown(page, text, timeout = 30000) {
  await page.waitForFunction((t) => window.vemarTranscript().includes(t), { timeout, polling: 50 }, text);
}

// Waits until the game waits for a key with everything drawn.
export async function untilWaiting(page, timeout = 30000) {
  await until(page, () => window.vemarWaitingForKey(), timeout);
}

// Presses the keys one after the other (puppeteer's key names, or
// single characters typed as themselves).
export async function press(page, ...keys) {
  for (const k of keys) {
    if (k.length === 1) await page.keyboard.type(k);
    else await page.keyboard.press(k);
  }
}

// The number of pixels whose colour numbers differ, and the first of them.
export function comparePictures(a, b) {
  if (a.width !== b.width || a.height !== b.height) {
    return { differ: Infinity, first: `${a.width} x ${a.height} against ${b.width} x ${b.height}` };
  }
  let differ = 0;
  let first = null;
  for (let i = 0; i < a.colours.length; i++) {
    if (a.colours[i] !== b.colours[i]) {
      differ++;
      first ??= `(${i % a.width}, ${Math.floor(i / a.width)}): ${a.colours[i]} against ${b.colours[i]}`;
    }
  }
  return { differ, first };
}

export { canvasColours };
