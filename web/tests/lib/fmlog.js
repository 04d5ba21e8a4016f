// Register logs of the song player (written by the native fmtrace): read,
// narrowed to one voice, and played on the page's FM chip.
import { readFileSync } from 'node:fs';
import { Opl2 } from '../../opl2/opl2.js';

// { rate, events: [{at, reg, val} | {at, init: true}], end }
export function parseLog(text, name = 'log') {
  const lines = text.split('\n');
  const head = /^rate (\d+)$/.exec(lines[0]);
  if (!head) throw new Error(`${name}:1: no rate`);
  const log = { rate: Number(head[1]), events: [], end: -1 };
  for (let i = 1; i < lines.length; i++) {
    const f = lines[i].trim().split(/\s+/);
    if (f[0] === '') continue;
    const at = Number(f[1]);
    if (f[0] === 'w' && f.length === 4) log.events.push({ at, reg: Number(f[2]), val: Number(f[3]) });
    else if (f[0] === 'init' && f.length === 2) log.events.push({ at, init: true });
    else if (f[0] === 'end' && f.length === 2) log.end = at;
    else throw new Error(`${name}:${i + 1}: what is "${lines[i]}"`);
  }
  if (log.end < 0) throw new Error(`${name}: no end`);
  return log;
}

export function loadLog(path) {
  return parseLog(readFileSync(path, 'utf8'), path);
}

// The log with every key of the other voices held up: only `voice` sounds.
export function soloVoice(log, voice) {
  return {
    ...log,
    events: log.events.filter(
      (e) => e.init || !(e.reg >= 0xb0 && e.reg <= 0xb8 && e.reg - 0xb0 !== voice && e.val & 0x20),
    ),
  };
}

// Operator register offsets of the modulator of voices 0..8 (the carrier is 3 on).
export const OPERATOR = [0, 1, 2, 8, 9, 10, 16, 17, 18];

// Where each key of `voice` goes down, the frequency the chip is asked for,
// and whether its timbre has vibrato (which wavers the pitch by up to 14 cents).
export function keyOns(log, voice) {
  const regs = new Uint8Array(256);
  const out = [];
  for (const e of log.events) {
    if (e.init) {
      regs.fill(0);
      continue;
    }
    const wasOn = regs[0xb0 + voice] & 0x20;
    regs[e.reg] = e.val;
    if (e.reg === 0xb0 + voice && e.val & 0x20 && !wasOn) {
      const fnum = regs[0xa0 + voice] | ((e.val & 3) << 8);
      const block = (e.val >> 2) & 7;
      const op = OPERATOR[voice];
      const vibrato = ((regs[0x20 + op] | regs[0x23 + op]) & 0x40) !== 0;
      out.push({ at: e.at, hertz: (fnum * 49716) / 2 ** (20 - block), vibrato });
    }
  }
  return out;
}

// The log played on the page's chip, at the log's rate, as 16-bit samples.
export function renderLog(log) {
  const chip = new Opl2(log.rate);
  const out = new Int16Array(log.end);
  let at = 0;
  for (const e of log.events) {
    if (e.at > at) {
      chip.render(out, at, Math.min(e.at, log.end));
      at = e.at;
    }
    if (e.init) chip.reset();
    else chip.write(e.reg, e.val);
  }
  chip.render(out, at, log.end);
  return out;
}
