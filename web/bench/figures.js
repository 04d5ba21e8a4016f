// The web build's figures, measured by hand (not a test): what a first
// visit downloads before the first picture (gzip, as a static server sends
// it), how long from loading the page to the launcher's banner on this
// machine, and what an idle tab costs: at the launcher's menu, in the game
// waiting for a command with its song playing, and with music off.
//
//   node web/bench/figures.js            the game's page
//   node web/bench/figures.js demo/      the toolchain's test page
import { join } from 'node:path';

import { serve } from '../serve.js';
import { idleLoad, launch, open, until } from '../tests/harness/browser.js';
import { repoRoot } from '../tests/lib/native.js';

const [pagePath = ''] = process.argv.slice(2);
const site = process.env.VEMAR_WEB_SITE || join(repoRoot, 'build-web/site');
const pause = (s) => new Promise((r) => setTimeout(r, s * 1000));
const percent = (load) => `${(100 * load).toFixed(2)}% of a core`;

const server = await serve(site);
const chromium = await launch();
try {
  const started = performance.now();
  const { page } = await open(chromium.browser, server.url + pagePath);
  if (pagePath === 'demo/') {
    await until(page, () => window.demoPhase && window.demoPhase() === 'ready', 30000);
  } else {
    await until(page, () => window.vemarTimings && window.vemarTimings().firstPicture !== null, 30000);
  }
  const firstAt = (performance.now() - started) / 1000;
  const bytes = server.sent.reduce((sum, s) => sum + s.bytes, 0);
  console.log(`first picture ${firstAt.toFixed(2)} s after opening the tab`);
  console.log(`bytes sent before it: ${bytes} (gzip where accepted) in ${server.sent.length} answers`);
  for (const s of server.sent) console.log(`  ${s.status} ${String(s.bytes).padStart(9)}  ${s.path}`);

  if (pagePath === 'demo/') {
    await pause(2);
    console.log(`idle tab: ${percent(await idleLoad(chromium.browser, 10))} over 10 s`);
  } else {
    await until(page, () => window.vemarTimings().banner !== null, 30000);
    const t = await page.evaluate(() => {
      const nav = performance.getEntriesByType('navigation')[0];
      return { ...window.vemarTimings(), start: nav.startTime };
    });
    console.log(`first picture ${((t.firstPicture - t.start) / 1000).toFixed(2)} s after the page load began`);
    console.log(`banner ${((t.banner - t.start) / 1000).toFixed(2)} s after the page load began`);

    // At the story screen the launcher waits for a key, its song playing;
    // then the same without music.
    for (const query of ['', '?music=off']) {
      if (query) await page.goto(server.url + pagePath + query, { waitUntil: 'load' });
      await page.waitForFunction(() => window.vemarTranscript().includes('ONCE UPON A TIME'), {
        timeout: 180000,
        polling: 500,
      });
      await pause(3);
      const load = await idleLoad(chromium.browser, 10);
      const audio = await page.evaluate(() => window.vemarAudioState());
      const what = query ? 'music off' : 'its song playing';
      console.log(`idle tab at the story screen, ${what}: ${percent(load)} over 10 s (audio ${audio})`);
    }
  }
} finally {
  await chromium.close();
  await server.close();
}
