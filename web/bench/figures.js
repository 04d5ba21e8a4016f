// The web build's figures, measured by hand (not a test): what a first
// visit downloads before the first picture, how long from loading the page
// to that picture on this machine, and what an idle tab costs.
//
//   node web/bench/figures.js [PAGE] [READY]
//
// PAGE is the path in the site (demo/ unless given), READY an expression
// that is true in the page once its first picture is up.
import { join } from 'node:path';

import { serve } from '../serve.js';
import { idleLoad, launch, open, until } from '../tests/harness/browser.js';
import { repoRoot } from '../tests/lib/native.js';

const [pagePath = 'demo/', ready = "window.demoPhase && window.demoPhase() === 'ready'"] =
  process.argv.slice(2);
const site = process.env.VEMAR_WEB_SITE || join(repoRoot, 'build-web/site');

const server = await serve(site);
const chromium = await launch();
try {
  const started = performance.now();
  const { page } = await open(chromium.browser, server.url + pagePath);
  await until(page, ready, 30000);
  const seconds = (performance.now() - started) / 1000;
  const bytes = server.sent.reduce((sum, s) => sum + s.bytes, 0);
  console.log(`first picture after ${seconds.toFixed(2)} s (from opening the tab)`);
  console.log(`bytes sent before it: ${bytes} (gzip where accepted) in ${server.sent.length} answers`);
  for (const s of server.sent) console.log(`  ${s.status} ${String(s.bytes).padStart(9)}  ${s.path}`);
  const perf = await page.evaluate(() => {
    const nav = performance.getEntriesByType('navigation')[0];
    return { load: nav.loadEventEnd - nav.startTime };
  });
  console.log(`load event after ${(perf.load / 1000).toFixed(2)} s`);
  await new Promise((r) => setTimeout(r, 2000));
  const load = await idleLoad(chromium.browser, 10);
  const audio = await page.evaluate(() => (window.demoAudioState ? window.demoAudioState() : '?'));
  console.log(`idle tab: ${(100 * load).toFixed(2)}% of a core over 10 s (audio ${audio})`);
  if (pagePath === 'demo/') {
    // The same with the sound card awake and a note held.
    await page.keyboard.press('n');
    await new Promise((r) => setTimeout(r, 500));
    const playing = await idleLoad(chromium.browser, 10);
    console.log(`tab holding one FM note: ${(100 * playing).toFixed(2)}% of a core over 10 s`);
  }
} finally {
  await chromium.close();
  await server.close();
}
