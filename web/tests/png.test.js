// The reader of the native game's screenshots, which the page's pictures
// will be compared with: it must see what a browser sees in the same file.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { serve } from '../serve.js';
import { launch, open } from './harness/browser.js';
import { nativeGameDir, repoRoot, scratchDir } from './lib/native.js';
import { readIndexedPng } from './lib/png.js';

const EGA = [
  [0x00, 0x00, 0x00], [0x00, 0x00, 0xaa], [0x00, 0xaa, 0x00], [0x00, 0xaa, 0xaa],
  [0xaa, 0x00, 0x00], [0xaa, 0x00, 0xaa], [0xaa, 0x55, 0x00], [0xaa, 0xaa, 0xaa],
  [0x55, 0x55, 0x55], [0x55, 0x55, 0xff], [0x55, 0xff, 0x55], [0x55, 0xff, 0xff],
  [0xff, 0x55, 0x55], [0xff, 0x55, 0xff], [0xff, 0xff, 0x55], [0xff, 0xff, 0xff],
];

let dir;
let server;
let chromium;

// The first game screen of a saved adventurer, taken by the native game.
before(async () => {
  const game = nativeGameDir();
  dir = scratchDir();
  for (const f of readdirSync(game)) {
    const from = join(game, f);
    if (statSync(from).isFile()) copyFileSync(from, join(dir, f));
  }
  const saved = join(repoRoot, 'tests/corpus/quest-CombatScenario-TheAdventurerKillsAnOrc');
  for (const f of ['link.dat', 'persona.dat']) copyFileSync(join(saved, f), join(dir, f));
  writeFileSync(join(dir, 'keys.txt'), '<Up><Esc>');
  execFileSync(join(dir, 'VEMARCNJ'), [], {
    cwd: dir,
    env: {
      ...process.env,
      VEMAR_DISPLAY: 'headless',
      VEMAR_SEED: '1',
      VEMAR_KEYS: 'keys.txt',
      VEMAR_SCREENSHOT: 'screen.png',
    },
    stdio: 'ignore',
  });
  server = await serve(dir);
  chromium = await launch();
});

after(async () => {
  await chromium?.close();
  await server?.close();
});

test('a screenshot reads as colour numbers, as the browser draws it', async () => {
  const png = readIndexedPng(join(dir, 'screen.png'));
  assert.equal(png.width, 320);
  assert.equal(png.height, 200);
  assert.ok(png.indices.every((i) => i < 16), 'colour numbers 0..15');
  assert.ok(new Set(png.indices).size >= 4, 'a picture, not a blank');
  png.palette.forEach((rgb, i) => assert.deepEqual(rgb, EGA[i], `palette entry ${i}`));

  const { page } = await open(chromium.browser, `${server.url}screen.png`);
  const rgba = await page.evaluate(async () => {
    const img = document.querySelector('img');
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    return Array.from(g.getImageData(0, 0, c.width, c.height).data);
  });
  let wrong = 0;
  for (let i = 0; i < png.indices.length; i++) {
    const [r, g, b] = png.palette[png.indices[i]];
    if (rgba[4 * i] !== r || rgba[4 * i + 1] !== g || rgba[4 * i + 2] !== b) wrong++;
  }
  assert.equal(wrong, 0, `${wrong} pixels differ from the browser's reading`);
  await page.close();
});

test('what is no plain palette PNG is refused with its name', () => {
  const bad = join(dir, 'bad.png');
  for (const bytes of [
    Buffer.from('not a picture'),
    readFileSync(join(dir, 'screen.png')).subarray(0, 60), // cut short
  ]) {
    writeFileSync(bad, bytes);
    assert.throws(() => readIndexedPng(bad), /bad\.png/);
  }
});
