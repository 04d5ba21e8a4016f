// How the page's FM chip sounds against the native game's (AdPlug's), song
// by song, measured by hand (not a test; web/tests/opl2.test.js holds the
// limits): each song's register stream, traced from the game's own song
// player (fmtrace), is sounded on AdPlug (fmreplay) and on the page's chip.
//
//   node web/bench/fm-compare.js [SONG...]     (all the game's songs unless named)
//
// Needs the native helpers built by `bash scripts/web.sh`.
import { readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { cents, frameLevels, pitchAt, soundingFrames } from '../tests/lib/analysis.js';
import { keyOns, loadLog, renderLog, soloVoice } from '../tests/lib/fmlog.js';
import { repoRoot, run, scratchDir } from '../tests/lib/native.js';
import { readWav } from '../tests/lib/wav.js';

const RATE = 44100;
const songs = process.argv.slice(2);
if (songs.length === 0) {
  for (const f of readdirSync(join(repoRoot, 'data/songs')).sort()) {
    if (f.endsWith('.song')) songs.push(f.slice(0, -5));
  }
}

const db = (a, b) => 20 * Math.log10((a + 1) / (b + 1));
console.log('song      samples  same-length  frames-alike  envelopes-apart  loudest(AdPlug/page)  pitch(worst, cents)');
for (const name of songs) {
  const dir = scratchDir();
  const logPath = join(dir, `${name}.log`);
  run('fmtrace', [join(repoRoot, 'data/songs', `${name}.song`), logPath, String(RATE)]);
  run('fmreplay', [logPath, join(dir, 'adplug.wav')]);
  const log = loadLog(logPath);
  const adplug = readWav(join(dir, 'adplug.wav')).samples;
  const page = renderLog(log);

  const frame = RATE / 100;
  const a = soundingFrames(adplug, frame);
  const b = soundingFrames(page, frame);
  const alike = a.filter((s, i) => s === b[i]).length / a.length;
  const la = frameLevels(adplug, frame);
  const lp = frameLevels(page, frame);
  const floor = Math.max(...la) / 100;
  let apart = 0;
  let counted = 0;
  for (let i = 0; i < la.length; i++) {
    if (la[i] < floor && lp[i] < floor) continue;
    apart += Math.abs(db(lp[i], la[i]));
    counted++;
  }
  const loud = (s) => Math.max(...frameLevels(s, RATE / 10));

  // The first notes of every melodic voice, each voice sounded alone.
  let worst = 0;
  for (let voice = 0; voice < 9; voice++) {
    const ons = keyOns(log, voice).filter((o) => !o.vibrato).slice(0, 3);
    if (ons.length === 0) continue;
    const solo = soloVoice(log, voice);
    const soloPath = join(dir, `solo${voice}.log`);
    const lines = solo.events.map((e) => (e.init ? `init ${e.at}` : `w ${e.at} ${e.reg} ${e.val}`));
    writeFileSync(soloPath, [`rate ${solo.rate}`, ...lines, `end ${solo.end}`].join('\n') + '\n');
    run('fmreplay', [soloPath, join(dir, 'solo.wav')]);
    const soloAdplug = readWav(join(dir, 'solo.wav')).samples;
    const soloPage = renderLog(solo);
    for (const on of ons) {
      const from = on.at + RATE / 50;
      const fa = pitchAt(soloAdplug, RATE, from, RATE / 20);
      const fp = pitchAt(soloPage, RATE, from, RATE / 20);
      if (fa === 0 || fp === 0) continue; // a drum, or too short to measure
      worst = Math.max(worst, Math.abs(cents(fp, on.hertz)), Math.abs(cents(fa, on.hertz)));
    }
  }
  console.log(
    [
      name.padEnd(9),
      String(page.length).padStart(8),
      (page.length === adplug.length ? 'yes' : 'NO').padStart(12),
      `${(100 * alike).toFixed(1)}%`.padStart(13),
      `${(apart / counted).toFixed(2)} dB`.padStart(16),
      `${Math.round(loud(adplug))}/${Math.round(loud(page))}`.padStart(21),
      worst.toFixed(2).padStart(20),
    ].join(' '),
  );
}
