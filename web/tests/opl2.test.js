// The page's FM chip: single notes on their own, and the game's songs
// against the native chip (AdPlug) fed the same register stream.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { Opl2 } from '../opl2/opl2.js';
import { cents, frameLevels, pitchAt, soundingFrames } from './lib/analysis.js';
import { OPERATOR, keyOns, loadLog, renderLog, soloVoice } from './lib/fmlog.js';
import { repoRoot, run, scratchDir } from './lib/native.js';
import { readWav } from './lib/wav.js';

const RATE = 44100;

// The game's plain timbre on `voice`, as a fresh native chip holds it.
function plainVoice(chip, voice, { waveSelect = true } = {}) {
  const op = OPERATOR[voice];
  chip.write(0x01, waveSelect ? 0x20 : 0);
  const bytes = [0x21, 0x1a, 0xf2, 0x05, 0x00, 0x21, 0x00, 0xf2, 0x08, 0x00];
  [0x20, 0x40, 0x60, 0x80, 0xe0].forEach((reg, i) => {
    chip.write(reg + op, bytes[i]);
    chip.write(reg + op + 3, bytes[5 + i]);
  });
  chip.write(0xc0 + voice, 0x06);
}

function key(chip, voice, fnum, block, on = true) {
  chip.write(0xa0 + voice, fnum & 0xff);
  chip.write(0xb0 + voice, (on ? 0x20 : 0) | (block << 2) | (fnum >> 8));
}

function render(chip, seconds) {
  const out = new Int16Array(Math.round(seconds * RATE));
  chip.render(out);
  return out;
}

test('a chip nobody has written to is silent', () => {
  const out = render(new Opl2(RATE), 0.2);
  assert.ok(out.every((s) => s === 0));
});

test('a note sounds at the pitch its F-number and block ask for', () => {
  // The effects' error tone (note 35), middle C, the A of 440 Hz, a high note.
  for (const [fnum, block] of [
    [647, 1],
    [343, 4],
    [577, 4],
    [458, 6],
  ]) {
    const chip = new Opl2(RATE);
    plainVoice(chip, 8);
    key(chip, 8, fnum, block);
    const out = render(chip, 0.3);
    const want = (fnum * 49716) / 2 ** (20 - block);
    const got = pitchAt(out, RATE, 2205, 8820, 30, 4000);
    assert.ok(Math.abs(cents(got, want)) < 2, `F-number ${fnum} block ${block}: ${got} Hz, not ${want}`);
  }
});

test('a released key fades out; a pressed one holds', () => {
  const chip = new Opl2(RATE);
  plainVoice(chip, 0);
  key(chip, 0, 577, 4);
  const held = frameLevels(render(chip, 0.5), 2205);
  // The plain timbre sustains: no fading while the key is down.
  assert.ok(held.at(-1) > 0.5 * held[2], `held ${held.at(-1)} against ${held[2]}`);
  key(chip, 0, 577, 4, false);
  const released = frameLevels(render(chip, 0.5), 2205);
  assert.ok(released.at(-1) < held[2] / 1000, `still ${released.at(-1)} after half a second`);
  assert.ok(released[0] > held[2] / 10, 'the release is no cut');
});

test('a held note decays to its sustain level and stays there', () => {
  // The carrier alone: instant attack, a quick decay to 9 dB down, held.
  for (const [sustain, db] of [
    [0, 0],
    [3, -9],
    [8, -24],
  ]) {
    const chip = new Opl2(RATE);
    plainVoice(chip, 0);
    chip.write(0x40, 0x3f);
    chip.write(0x23, 0x21);
    chip.write(0x63, 0xf8);
    chip.write(0x83, (sustain << 4) | 0x08);
    key(chip, 0, 577, 4);
    const levels = frameLevels(render(chip, 0.6), 2205);
    // Against a full sine of the 13-bit operator output.
    const got = 20 * Math.log10(levels.at(-1) / (4084 / Math.SQRT2));
    assert.ok(Math.abs(got - db) < 1, `sustain ${sustain}: ${got.toFixed(2)} dB, not ${db}`);
    assert.ok(Math.abs(levels.at(-1) / levels.at(-4) - 1) < 0.02, `sustain ${sustain} does not hold`);
  }
});

test('wave shapes need the wave-select bit', () => {
  // Carrier alone (the modulator at full attenuation) in the upward-only shape.
  const shaped = (waveSelect) => {
    const chip = new Opl2(RATE);
    plainVoice(chip, 0, { waveSelect });
    chip.write(0x40, 0x3f);
    chip.write(0xe3, 2);
    key(chip, 0, 577, 4);
    return render(chip, 0.1);
  };
  const on = shaped(true);
  assert.ok(on.every((s) => s >= -1), 'both halves upward');
  assert.ok(on.some((s) => s > 1000));
  assert.ok(shaped(false).some((s) => s < -1000), 'without the bit every voice is a sine');
});

test('writes to registers the chip lacks change nothing', () => {
  const plain = new Opl2(RATE);
  const noisy = new Opl2(RATE);
  for (const chip of [plain, noisy]) plainVoice(chip, 3);
  for (const reg of [0x26, 0x27, 0x3e, 0x46, 0xa9, 0xb9, 0xc9, 0xf6, 0xff, 0x100 + 0x20]) {
    noisy.write(reg, 0xff);
  }
  noisy.write(0x20 + OPERATOR[3], 0x121); // only the low 8 bits count
  for (const chip of [plain, noisy]) key(chip, 3, 343, 4);
  assert.deepEqual(render(noisy, 0.2), render(plain, 0.2));
});

// The game's songs, each traced from the native song player, sounded on
// AdPlug and on the page's chip. Loud enough to hear the same, sounding in
// the same frames, the first notes of every voice at the same pitch.
const SONGS = [
  { name: 'king', voices: [0, 1, 3] },
  { name: 'death', voices: [0] },
  { name: 'dunmus', voices: [0, 1] },
];

for (const { name, voices } of SONGS) {
  test(`the song ${name} sounds as on the native chip`, (t) => {
    const dir = scratchDir();
    const logPath = join(dir, `${name}.log`);
    run('fmtrace', [join(repoRoot, 'data/songs', `${name}.song`), logPath, String(RATE)]);
    run('fmreplay', [logPath, join(dir, 'adplug.wav')]);
    const log = loadLog(logPath);
    const adplug = readWav(join(dir, 'adplug.wav')).samples;
    const page = renderLog(log);
    assert.equal(page.length, adplug.length, 'the same length');

    const frame = RATE / 100;
    const a = soundingFrames(adplug, frame);
    const b = soundingFrames(page, frame);
    const agree = a.filter((s, i) => s === b[i]).length / a.length;
    assert.ok(agree > 0.99, `sounding in ${(100 * agree).toFixed(1)}% of the same frames`);
    // The envelopes frame by frame, where either chip sounds.
    const la = frameLevels(adplug, frame);
    const lp = frameLevels(page, frame);
    const floor = Math.max(...la) / 100;
    let apart = 0;
    let counted = 0;
    for (let i = 0; i < la.length; i++) {
      if (la[i] < floor && lp[i] < floor) continue;
      apart += Math.abs(20 * Math.log10((lp[i] + 1) / (la[i] + 1)));
      counted++;
    }
    t.diagnostic(`envelopes ${(apart / counted).toFixed(2)} dB apart on average`);
    assert.ok(apart / counted < 2, `envelopes ${(apart / counted).toFixed(2)} dB apart on average`);
    const loud = (s) => Math.max(...frameLevels(s, RATE / 10));
    const db = 20 * Math.log10(loud(page) / loud(adplug));
    assert.ok(Math.abs(db) < 1.5, `${db.toFixed(2)} dB louder than AdPlug`);

    for (const voice of voices) {
      const solo = soloVoice(log, voice);
      const soloPath = join(dir, `solo${voice}.log`);
      const lines = solo.events.map((e) => (e.init ? `init ${e.at}` : `w ${e.at} ${e.reg} ${e.val}`));
      writeFileSync(soloPath, [`rate ${solo.rate}`, ...lines, `end ${solo.end}`].join('\n') + '\n');
      run('fmreplay', [soloPath, join(dir, 'solo.wav')]);
      const soloAdplug = readWav(join(dir, 'solo.wav')).samples;
      const soloPage = renderLog(solo);
      for (const on of keyOns(log, voice).slice(0, 4)) {
        // 20 ms after the key, over 50 ms: past the attack, before the release.
        const from = on.at + RATE / 50;
        const fa = pitchAt(soloAdplug, RATE, from, RATE / 20);
        const fp = pitchAt(soloPage, RATE, from, RATE / 20);
        t.diagnostic(`voice ${voice} at ${on.at}: ${on.hertz.toFixed(2)} Hz asked, ` +
          `AdPlug ${fa.toFixed(2)}, page ${fp.toFixed(2)}`);
        // Vibrato wavers, and not in step on both chips.
        const within = on.vibrato ? 30 : 5;
        assert.ok(Math.abs(cents(fp, on.hertz)) < within, `voice ${voice} at ${on.at}: ${fp} Hz for ${on.hertz}`);
        assert.ok(Math.abs(cents(fp, fa)) < within, `voice ${voice} at ${on.at}: ${fp} Hz, AdPlug ${fa}`);
      }
    }
  });
}
