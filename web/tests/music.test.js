// The page's music service: the game's song player built for the audio
// thread plays a song exactly as the native player's register stream
// sounds on the page's chip, and refuses what is no song.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { cents, pitchAt } from './lib/analysis.js';
import { loadLog, renderLog } from './lib/fmlog.js';
import { musicService } from './lib/music.js';
import { repoRoot, run, scratchDir } from './lib/native.js';

const RATE = 44100;
const songText = (name) => readFileSync(join(repoRoot, 'data/songs', `${name}.song`), 'utf8');

test('a song plays sample for sample as the native player writes it', () => {
  for (const name of ['king', 'send']) {
    const dir = scratchDir();
    run('fmtrace', [join(repoRoot, 'data/songs', `${name}.song`), join(dir, 'song.log'), String(RATE)]);
    const log = loadLog(join(dir, 'song.log'));
    const service = musicService(RATE);
    assert.ok(service.play(songText(name)));
    // Odd block sizes: the song's events must not care where blocks end.
    const page = service.render(log.end, 97);
    const traced = renderLog(log);
    const first = page.findIndex((s, i) => s !== traced[i]);
    assert.equal(first, -1, `${name} departs from the trace at sample ${first}`);
  }
});

test('a song that plays once ends; a place song plays on', () => {
  const once = musicService(RATE);
  once.play(readFileSync(new URL('./fixtures/scale.song', import.meta.url), 'utf8'));
  once.render(RATE * 2.5);
  assert.equal(once.playing(), false);
  const place = musicService(RATE);
  place.play(songText('towmus'));
  place.render(RATE * 60);
  assert.equal(place.playing(), true);
  place.stop();
  assert.equal(place.playing(), false);
  // The released notes die away in their own time, within three seconds.
  const after = place.render(RATE * 3);
  const loudest = (from, to) => Math.max(...after.subarray(from * RATE, to * RATE).map(Math.abs));
  assert.ok(loudest(2.5, 3) < loudest(0, 0.5) / 100, 'stopped notes fade out');
});

test('the notes of a song sound at their pitch and time', () => {
  const service = musicService(RATE);
  service.play(readFileSync(new URL('./fixtures/scale.song', import.meta.url), 'utf8'));
  const out = service.render(RATE * 2);
  // Quarter notes at 120 a minute: one every half second, C E G C.
  [261.63, 329.63, 392.0, 523.25].forEach((want, i) => {
    const got = pitchAt(out, RATE, RATE * (0.5 * i + 0.05), RATE / 5);
    assert.ok(Math.abs(cents(got, want)) < 3, `note ${i}: ${got} Hz, not ${want}`);
  });
});

test('what is no song is refused and the chip plays on', () => {
  const service = musicService(RATE);
  assert.ok(service.play(songText('towmus')));
  for (const bad of ['', 'song x\ntempo 9999\n', 'song landmus\n0: c4\n', '\u0000\u00ff garbage']) {
    assert.equal(service.play(bad), false, JSON.stringify(bad));
  }
  service.render(RATE);
  assert.equal(service.playing(), true, 'the song that played goes on');
});
