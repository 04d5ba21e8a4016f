// The game in the page, in a real Chromium: an adventurer is called forth,
// walks and is saved with Q; after a reload the journey goes on with J.
// The page must show what the native game shows (the same colour numbers),
// save the same bytes, and play the songs at their pitch. Needs the site
// built by `bash scripts/web.sh`.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { serve } from '../serve.js';
import { canvasColours, launch, open, until } from './harness/browser.js';
import { cents } from './lib/analysis.js';
import { keyOns, loadLog } from './lib/fmlog.js';
import { comparePictures, press, runNative, stateValues, untilShown, untilWaiting } from './lib/game.js';
import { repoRoot, run, scratchDir } from './lib/native.js';

const site = process.env.VEMAR_WEB_SITE || join(repoRoot, 'build-web/site');
// The intro plays in real time in the page; it is skipped where the game can.
const LONG = 150000;
let server;
let chromium;

before(async () => {
  if (!existsSync(join(site, 'vemar.wasm'))) {
    throw new Error(`${site}/vemar.wasm is missing: build it with "bash scripts/web.sh" first`);
  }
  server = await serve(site);
  chromium = await launch();
});

after(async () => {
  await chromium?.close();
  await server?.close();
});

// The same adventurer on both sides: the keys after the intro (the first
// one waits in the native run until the intro is surely over).
const SEED = 7;
const CALL_FORTH = ['x', 'c', 'a', 'd', 'a', 'Enter', ' '];
const NATIVE_CALL_FORTH = '<Wait 300>xcada<Enter> ';
// Esc with NumLock off is an ordinary key (a command the game knows not).
const WALK = ['ArrowUp', 'NumLock', 'Escape', 'NumLock', 'ArrowUp', 'ArrowRight'];
const NATIVE_WALK = '<Up><NumLock><Esc><NumLock><Up><Right>';

// The power of `hertz` in samples[from, from + n) (Goertzel).
function power(samples, rate, hertz, from, n) {
  const w = (2 * Math.PI * hertz) / rate;
  const k = 2 * Math.cos(w);
  let s1 = 0;
  let s2 = 0;
  for (let i = 0; i < n; i++) {
    // A Hann window keeps the neighbours of a strong partial out.
    const h = 0.5 - 0.5 * Math.cos((2 * Math.PI * i) / (n - 1));
    const s = samples[from + i] * h + k * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// The strongest frequency within a semitone of `hertz`, to a cent.
function peakNear(samples, rate, hertz, from, n) {
  let best = hertz;
  let bestPower = -1;
  for (let c = -100; c <= 100; c++) {
    const f = hertz * 2 ** (c / 1200);
    const p = power(samples, rate, f, from, n);
    if (p > bestPower) {
      bestPower = p;
      best = f;
    }
  }
  return best;
}

test('an adventurer called forth in the page is saved and goes on after a reload', async (t) => {
  const url = `${server.url}?seed=${SEED}&intro=skip`;
  const { page, errors } = await open(chromium.browser, url, { fresh: true });

  // The launcher: the banner, the title, the story, the menu.
  await until(page, () => window.vemarTimings().banner !== null, 30000);
  await untilShown(page, 'ONCE UPON A TIME', LONG);
  await untilWaiting(page);
  await press(page, ...CALL_FORTH.slice(0, 5));
  await untilWaiting(page);
  // The send-off's song starts with the name.
  const heard = page.evaluate(() => window.vemarCapture(2));
  await press(page, CALL_FORTH[5]);
  const song = await heard;
  await untilShown(page, 'returned.');
  await untilWaiting(page);
  await press(page, CALL_FORTH[6]);

  // The first screen of the game, as the native game draws it.
  await untilShown(page, 'THOU ART SENT');
  await untilWaiting(page);
  const native = runNative({ keys: `${NATIVE_CALL_FORTH}<Wait 5><Esc>`, seed: SEED });
  const first = comparePictures(await canvasColours(page), native.screen);
  assert.equal(first.differ, 0, `the first game screen differs at ${first.first}`);

  // Walking, then Q: the save reaches the browser's storage (as the new
  // adventurer did).
  for (const k of WALK) {
    await press(page, k);
    if (k !== 'NumLock') await untilWaiting(page);
  }
  assert.equal(await page.evaluate(() => window.vemarTimings().saves), 1);
  await press(page, 'q');
  await until(page, () => window.vemarTimings().saves === 2, 10000);
  const saved = await page.evaluate(() => Array.from(FS.readFile('/kept/persona.dat')));
  const walked = runNative({ keys: `${NATIVE_CALL_FORTH}${NATIVE_WALK}Q<Esc>`, seed: SEED });
  const nativeSave = readFileSync(join(walked.dir, 'persona.dat'));
  assert.deepEqual(Buffer.from(saved), nativeSave, 'the save differs from the native one');

  // A reload: the launcher again, and J goes on from the save.
  await page.reload({ waitUntil: 'load' });
  await untilShown(page, 'ONCE UPON A TIME', LONG);
  await untilWaiting(page);
  await press(page, 'x', 'j');
  await untilWaiting(page);
  await until(page, () => window.vemarTranscript().includes('OURNEY ONWARD'));
  const resumed = runNative({
    keys: '<Wait 300>xj<Wait 5><Esc>',
    seed: SEED,
    files: { 'persona.dat': nativeSave },
  });
  const again = comparePictures(await canvasColours(page), resumed.screen);
  assert.equal(again.differ, 0, `the resumed game's screen differs at ${again.first}`);
  await press(page, 'Escape');
  await until(page, () => window.vemarPhase() === 'ended');
  const state = stateValues(await page.evaluate(() => window.vemarState()));
  const nativeState = stateValues(resumed.state);
  for (const name of ['posX', 'posY', 'turnCount', 'adventurerName', 'hitPoints', 'food']) {
    assert.equal(state[name], nativeState[name], name);
  }

  // The song: not silent, and its first notes at their pitch.
  const samples = Float32Array.from(song.samples);
  const onset = samples.findIndex((s) => Math.abs(s) > 1e-3);
  assert.ok(onset >= 0, 'the send-off song is silent');
  const dir = scratchDir();
  run('fmtrace', [join(repoRoot, 'data/songs/send.song'), join(dir, 'send.log'), String(song.rate)]);
  const log = loadLog(join(dir, 'send.log'));
  // The melodic voices' first notes, a fifth of a second from 30 ms in.
  const from = onset + Math.round(song.rate * 0.03);
  const n = Math.round(song.rate * 0.2);
  for (const voice of [0, 1, 2]) {
    const want = keyOns(log, voice)[0].hertz;
    const got = peakNear(samples, song.rate, want, from, n);
    t.diagnostic(`send, voice ${voice}: ${want.toFixed(2)} Hz asked, ${got.toFixed(2)} Hz heard`);
    assert.ok(Math.abs(cents(got, want)) < 15, `voice ${voice}: ${got} Hz for ${want}`);
  }
  assert.deepEqual(errors, []);
  await page.close();
});

test('a key script plays in the page as in the native programs', async () => {
  // The first key stops the title picture, the second ends the story; the
  // keys run out after Q, which ends both runs alike.
  const keys = 'xxcbo<Enter> <Up><Up><Left>Q<Down>';
  const query = new URLSearchParams({ seed: '3', music: 'off', intro: 'skip', keys });
  const { page, errors } = await open(chromium.browser, `${server.url}?${query}`, { fresh: true });
  await until(page, () => window.vemarPhase() === 'ended', LONG);
  const native = runNative({ keys, seed: 3, music: false });
  assert.equal(await page.evaluate(() => window.vemarTranscript()), native.transcript);
  assert.equal(await page.evaluate(() => window.vemarState()), native.state);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a save file moves between the disk and the page', async () => {
  const { page, errors } = await open(chromium.browser, `${server.url}?seed=5&intro=skip`, { fresh: true });
  await until(page, () => window.vemarPhase() === 'running');
  assert.equal(await page.$eval('#download', (b) => b.disabled), true, 'nothing to download yet');
  const input = await page.$('#upload-file');

  // What is no save is refused, and nothing is kept.
  const dir = scratchDir();
  const bad = join(dir, 'persona.dat');
  writeFileSync(bad, 'no adventurer here\r\n');
  await input.uploadFile(bad);
  await until(page, () => document.getElementById('note').textContent.includes('no saved adventurer'));
  assert.equal(await page.evaluate(() => FS.analyzePath('/kept/persona.dat').exists), false);

  // A native save is taken; the page starts again, and J goes on from it.
  const saved = join(repoRoot, 'tests/corpus/quest-CombatScenario-TheAdventurerKillsAnOrc/persona.dat');
  const reloaded = page.waitForNavigation({ waitUntil: 'load' });
  await input.uploadFile(saved);
  await reloaded;
  await untilShown(page, 'ONCE UPON A TIME', LONG);
  await untilWaiting(page);
  await press(page, 'x', 'j');
  await until(page, () => window.vemarTranscript().includes('OURNEY ONWARD'));
  await untilWaiting(page);
  const native = runNative({
    keys: '<Wait 300>xj<Wait 5><Esc>',
    seed: 5,
    files: { 'persona.dat': readFileSync(saved) },
  });
  const shown = comparePictures(await canvasColours(page), native.screen);
  assert.equal(shown.differ, 0, `the saved adventurer's screen differs at ${shown.first}`);

  // The download hands out the kept file as it is.
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {
    behavior: 'allow',
    browserContextId: page.browserContext().id,
    downloadPath: dir,
  });
  rmSync(bad);
  await page.click('#download');
  const file = join(dir, 'persona.dat');
  for (let i = 0; i < 100 && !existsSync(file); i++) await new Promise((r) => setTimeout(r, 100));
  assert.deepEqual(readFileSync(file), readFileSync(saved));
  assert.deepEqual(errors, []);
  await page.close();
});
