// Chromium for the browser tests: Debian's /usr/bin/chromium, headless,
// driven by puppeteer-core, with a fresh profile each time and none of the
// background traffic a closed network would refuse.
import { readFileSync, readdirSync, rmSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import puppeteer from 'puppeteer-core';

export const CHROMIUM = process.env.VEMAR_CHROMIUM || '/usr/bin/chromium';

const FLAGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  // The page may start its audio without a click: the tests have no hands.
  '--autoplay-policy=no-user-gesture-required',
];

export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'vemar-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    // A wait in the page (waitForFunction) is one protocol call: the intro
    // of the game plays for a minute and more in real time.
    protocolTimeout: 300000,
    args: [...FLAGS, `--user-data-dir=${profile}`],
  });
  const close = async () => {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, profile, close };
}

// A new tab on `url`; the page's errors end up in `errors`. With `fresh`
// the tab has a browser context of its own, whose storage (IndexedDB)
// no other tab sees and which goes when the tab is closed.
export async function open(browser, url, { fresh = false } = {}) {
  const page = fresh ? await (await browser.createBrowserContext()).newPage() : await browser.newPage();
  if (fresh) page.once('close', () => page.browserContext().close().catch(() => {}));
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  await page.setViewport({ width: 1280, height: 960 });
  await page.goto(url, { waitUntil: 'load' });
  return { page, errors };
}

// Waits until `expression` (evaluated in the page) is true.
export async function until(page, expression, timeout = 15000) {
  await page.waitForFunction(expression, { timeout, polling: 50 });
}

// The canvas as colour numbers 0..15, by the EGA colour each pixel shows
// (-1 for a colour that is no EGA colour).
export async function canvasColours(page, selector = 'canvas') {
  return page.$eval(selector, (canvas) => {
    const ega = [
      0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
      0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
    ];
    const { width, height } = canvas;
    const data = canvas.getContext('2d').getImageData(0, 0, width, height).data;
    const colours = new Array(width * height);
    for (let i = 0; i < colours.length; i++) {
      const rgb = (data[4 * i] << 16) | (data[4 * i + 1] << 8) | data[4 * i + 2];
      colours[i] = ega.indexOf(rgb);
    }
    return { width, height, colours };
  });
}

// The canvas as the player sees it, saved as a PNG picture (for a person
// to look at; tests compare colour numbers instead).
export async function canvasScreenshot(page, path, selector = 'canvas') {
  const canvas = await page.$(selector);
  await canvas.screenshot({ path });
}

// The processor time (seconds) that Chromium and all its processes have
// used so far: every process whose parent chain leads to the browser.
export function processorSeconds(rootPid) {
  const parents = new Map();
  const times = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch {
      continue; // gone meanwhile
    }
    // The command name may hold blanks: the fields start after its ')'.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parents.set(Number(name), Number(fields[1]));
    times.set(Number(name), Number(fields[11]) + Number(fields[12]));
  }
  let ticks = 0;
  for (const [pid, t] of times) {
    for (let p = pid; p > 1; p = parents.get(p) ?? 0) {
      if (p === rootPid) {
        ticks += t;
        break;
      }
    }
  }
  return ticks / 100; // USER_HZ
}

// The share of one core the browser uses over `seconds` of doing nothing.
export async function idleLoad(browser, seconds) {
  const pid = browser.process().pid;
  const before = processorSeconds(pid);
  const start = performance.now();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const used = processorSeconds(pid) - before;
  return used / ((performance.now() - start) / 1000);
}

// What IndexedDB holds for the page's origin: database names and their stores.
export async function indexedDbNames(page) {
  return page.evaluate(async () => {
    const dbs = await indexedDB.databases();
    return dbs.map((d) => d.name);
  });
}
