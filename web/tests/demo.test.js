// The browser harness on the toolchain's test page (web/demo): what the
// game's web console will stand on works in a real Chromium. Needs the site
// built by `bash scripts/web.sh`.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { serve } from '../serve.js';
import { canvasColours, canvasScreenshot, idleLoad, indexedDbNames, launch, open, until } from './harness/browser.js';
import { cents, frameLevels, pitchAt } from './lib/analysis.js';
import { musicService } from './lib/music.js';
import { repoRoot, scratchDir } from './lib/native.js';

const site = process.env.VEMAR_WEB_SITE || join(repoRoot, 'build-web/site');
let server;
let chromium;

before(async () => {
  if (!existsSync(join(site, 'demo/demo.js'))) {
    throw new Error(`${site}/demo is missing: build it with "bash scripts/web.sh" first`);
  }
  server = await serve(site);
  chromium = await launch();
});

after(async () => {
  await chromium?.close();
  await server?.close();
});

const stateOf = async (page) =>
  Object.fromEntries(
    (await page.evaluate(() => window.demoState()))
      .trim()
      .split('\n')
      .map((l) => l.split(' ')),
  );

test('the page draws its colour numbers on the canvas', async () => {
  const { page, errors } = await open(chromium.browser, `${server.url}demo/`);
  await until(page, () => window.demoPhase && window.demoPhase() === 'ready');
  const { width, height, colours } = await canvasColours(page);
  assert.equal(width, 320);
  assert.equal(height, 200);
  for (const [x, y, want] of [
    [0, 0, 15],
    [319, 199, 15],
    [1, 100, 0],
    [25, 50, 1],
    [165, 100, 8],
    [318, 100, 15],
  ]) {
    assert.equal(colours[y * width + x], want, `pixel ${x},${y}`);
  }
  // Shown 4:3 at a whole multiple: 1280 x 960 fits 320 x 240 four times.
  const box = await page.$eval('canvas', (c) => [c.clientWidth, c.clientHeight]);
  assert.deepEqual(box, [1280, 960]);
  // As the player sees it: 80 pixels a stripe, each row of the picture 4.8 high.
  const shot = join(scratchDir(), 'canvas.png');
  await canvasScreenshot(page, shot);
  assert.ok(readFileSync(shot).length > 1000);
  assert.deepEqual(errors, []);
  await page.close();
});

test('keys arrive, a sleep wakes on them, and Esc throws out of a wait', async () => {
  const { page, errors } = await open(chromium.browser, `${server.url}demo/`);
  await until(page, () => window.demoPhase() === 'ready');
  for (const k of ['ArrowUp', 'a', 'Enter']) await page.keyboard.press(k);
  await until(page, () => window.demoState().includes('keys 3'));
  assert.equal(await page.evaluate(() => window.demoTranscript()), 'ArrowUp\na\nEnter\n');
  // Esc with NumLock off is an ordinary key; with it on, it quits.
  for (const k of ['NumLock', 'Escape', 'NumLock']) await page.keyboard.press(k);
  await until(page, () => window.demoState().includes('keys 6'));
  assert.equal(await page.evaluate(() => window.demoPhase()), 'ready');
  await page.keyboard.press('Escape');
  await until(page, () => window.demoPhase() === 'quit');
  assert.equal(
    await page.evaluate(() => window.demoTranscript()),
    'ArrowUp\na\nEnter\nNumLock\nEscape\nNumLock\nEscape\nquit\n',
  );
  assert.deepEqual(errors, []);
  await page.close();
});

test('the FM chip sounds a note at its pitch, and the tab rests when quiet', async (t) => {
  const { page, errors } = await open(chromium.browser, `${server.url}demo/`);
  await until(page, () => window.demoPhase() === 'ready');
  await page.keyboard.press('n');
  const { samples, rate } = await page.evaluate(() => window.demoCapture(0.5));
  const loudest = Math.max(...samples.map(Math.abs));
  assert.ok(loudest > 0.02, `the note is silent (peak ${loudest})`);
  const hertz = pitchAt(Float32Array.from(samples), rate, rate / 10, rate / 5);
  t.diagnostic(`FM note: ${hertz.toFixed(2)} Hz at ${rate} Hz, peak ${loudest.toFixed(3)}`);
  assert.ok(Math.abs(cents(hertz, (577 * 49716) / 2 ** 16)) < 5, `${hertz} Hz`);

  await page.keyboard.press('m');
  await page.keyboard.press('b');
  const beep = await page.evaluate(() => window.demoCapture(0.3));
  const beepHertz = pitchAt(Float32Array.from(beep.samples), beep.rate, 0, beep.rate / 5, 200, 2000);
  assert.ok(Math.abs(cents(beepHertz, 880)) < 10, `speaker at ${beepHertz} Hz`);

  // With nothing to play the audio goes to sleep, and the tab with it.
  await until(page, () => window.demoAudioState() === 'suspended', 10000);
  const load = await idleLoad(chromium.browser, 3);
  t.diagnostic(`idle tab: ${(100 * load).toFixed(1)}% of a core`);
  assert.ok(load < 0.25, `the idle tab uses ${(100 * load).toFixed(1)}% of a core`);
  assert.deepEqual(errors, []);
  await page.close();
});

// Where the sound starts: the first sample that is not silence.
const onset = (samples) => samples.findIndex((s) => Math.abs(s) > 1e-4);

test('a song played in the page sounds, its first notes at their pitch', async (t) => {
  const { page, errors } = await open(chromium.browser, `${server.url}demo/`);
  await until(page, () => window.demoPhase() === 'ready');
  const scale = readFileSync(new URL('./fixtures/scale.song', import.meta.url), 'utf8');
  const heard = await page.evaluate((text) => window.demoPlayAndCapture(text, 2.5), scale);
  assert.equal(heard.played, true);
  const samples = Float32Array.from(heard.samples);
  const start = onset(samples);
  assert.ok(start >= 0, 'the song is silent');
  [261.63, 329.63, 392.0, 523.25].forEach((want, i) => {
    const got = pitchAt(samples, heard.rate, start + heard.rate * (0.5 * i + 0.05), heard.rate / 5);
    assert.ok(Math.abs(cents(got, want)) < 5, `note ${i}: ${got} Hz, not ${want}`);
  });

  // A song of the game, against the same song player run here on the same chip.
  const king = readFileSync(join(repoRoot, 'data/songs/king.song'), 'utf8');
  const played = await page.evaluate((text) => window.demoPlayAndCapture(text, 4), king);
  assert.equal(played.played, true);
  const inPage = Float32Array.from(played.samples).map((s) => s * 32768);
  const from = onset(inPage);
  assert.ok(from >= 0, 'king is silent');
  const service = musicService(played.rate);
  service.play(king);
  const here = service.render(inPage.length - from);
  const frame = played.rate / 100;
  const a = frameLevels(inPage.subarray(from), frame);
  const b = frameLevels(here, frame);
  let apart = 0;
  for (let i = 0; i < a.length; i++) apart += Math.abs(20 * Math.log10((a[i] + 1) / (b[i] + 1)));
  t.diagnostic(`king in the page: ${(apart / a.length).toFixed(2)} dB from the node render on average`);
  assert.ok(apart / a.length < 1, `${(apart / a.length).toFixed(2)} dB apart`);
  assert.deepEqual(errors, []);
  await page.close();
});

test('what the program saves stays in IndexedDB across reloads', async () => {
  const { page, errors } = await open(chromium.browser, `${server.url}demo/`);
  await until(page, () => window.demoPhase() === 'ready');
  const first = Number((await stateOf(page)).visits);
  await page.reload({ waitUntil: 'load' });
  await until(page, () => window.demoPhase() === 'ready');
  assert.equal(Number((await stateOf(page)).visits), first + 1);
  assert.ok((await indexedDbNames(page)).includes('/save'));
  assert.deepEqual(errors, []);
  await page.close();
});

test('the server sends the page gzip-compressed and only from its folder', async () => {
  const gz = await fetch(`${server.url}demo/demo.wasm`, { headers: { 'Accept-Encoding': 'gzip' } });
  assert.equal(gz.headers.get('content-type'), 'application/wasm');
  assert.equal(gz.headers.get('content-encoding'), 'gzip');
  for (const path of ['../package.json', '%2e%2e/package.json', 'demo/nothing.js']) {
    const r = await fetch(`${server.url}${path}`);
    assert.ok(r.status === 404 || r.status === 403, `${path}: ${r.status}`);
  }
});
