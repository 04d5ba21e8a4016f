// The FM chip of the AdLib card, a Yamaha YM3812 (OPL2), emulated for the
// page. It takes the same register writes as the chip behind the native
// game and makes mono samples at whatever rate the page's audio runs.
//
// The chip runs at its own rate (3.579545 MHz / 72 = 49716 samples a
// second); its samples are carried over to the output rate by linear
// interpolation. Like the real chip, it works in the logarithmic domain: a
// quarter-wave table of log-sine values, the envelope's attenuation added as
// a log value, and an exponent table back to a linear amplitude of 13 bits.
//
// What the game needs is here: nine melodic voices of two operators, the
// four wave shapes, feedback, FM and additive connection, attack, decay,
// sustain and release, key scaling of rate and level, tremolo and vibrato.
// The rhythm section (register BDh bit 5) and the timers are left out: the
// game and its songs never switch them on.

export const CHIP_RATE = 3579545 / 72;

// Attenuation of one quarter of a sine wave, in 1/256ths of a halving.
const LOG_SIN = new Uint16Array(256);
// 2^(-x/256) for the fractional part of an attenuation, 12 bits.
const EXP_OUT = new Uint16Array(256);
for (let i = 0; i < 256; i++) {
  LOG_SIN[i] = Math.round(-Math.log2(Math.sin(((i + 0.5) * Math.PI) / 512)) * 256);
  const e = Math.round((Math.pow(2, (255 - i) / 256) - 1) * 1024);
  EXP_OUT[i] = (e | 0x400) << 1;
}

// The frequency multiplier of an operator, doubled (0 means one half).
const MULTIPLIER_X2 = [1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20, 24, 24, 30, 30];
// Level scaling by the top four F-number bits, in 0.75 dB steps (block 7).
const KSL_BASE = [0, 32, 40, 45, 48, 51, 53, 56, 56, 58, 59, 60, 61, 62, 63, 64];
// KSL 0 none, 1 3 dB, 2 1.5 dB, 3 6 dB an octave: how far the full scale is shifted.
const KSL_SHIFT = [8, 1, 2, 0];
// Extra envelope steps of the fastest rates, by the rate's low bits and the timer.
const EG_STEP = [
  [0, 0, 0, 0],
  [1, 0, 0, 0],
  [1, 0, 1, 0],
  [1, 1, 1, 0],
];

// An attenuation (in envelope steps of 0.1875 dB) at which an operator is mute.
const SILENT = 13 * 32;

const ATTACK = 0;
const DECAY = 1;
const SUSTAIN = 2;
const RELEASE = 3;

// The operator behind each offset of the operator registers (20h..F5h), or -1.
const SLOT_OF_OFFSET = [
  0, 1, 2, 3, 4, 5, -1, -1, 6, 7, 8, 9, 10, 11, -1, -1, 12, 13, 14, 15, 16, 17, -1, -1, -1, -1, -1,
  -1, -1, -1, -1, -1,
];

class Operator {
  constructor(channel) {
    this.channel = channel;
    this.am = false;
    this.vib = false;
    this.sustained = false; // EG type: hold at the sustain level while keyed
    this.ksr = 0;
    this.mult = 0;
    this.ksl = 0;
    this.tl = 0;
    this.ar = 0;
    this.dr = 0;
    this.sl = 0;
    this.rr = 0;
    this.wave = 0;
    this.key = false;
    this.stage = RELEASE;
    this.level = 0x1ff; // the envelope's attenuation, 0 loudest .. 511 silent
    this.total = 0x1ff; // with total level, key scaling and tremolo
    this.phase = 0;
    this.out = 0;
    this.prev = 0; // the output before `out` (feedback uses both)
  }
}

class Channel {
  constructor() {
    this.fnum = 0;
    this.block = 0;
    this.feedback = 0;
    this.additive = false;
    this.ksv = 0; // key scale value: block and the note-select bit
    this.kslLevel = 0;
    this.ops = [new Operator(this), new Operator(this)];
  }
}

export class Opl2 {
  constructor(outputRate = CHIP_RATE) {
    this.outputRate = outputRate;
    this.step = CHIP_RATE / outputRate;
    this.reset();
  }

  // Every register cleared, every voice silent: the state after power-on.
  reset() {
    this.regs = new Uint8Array(256);
    this.channels = [];
    for (let c = 0; c < 9; c++) this.channels.push(new Channel());
    this.slots = [];
    for (let s = 0; s < 18; s++) {
      const group = Math.floor(s / 6);
      const pos = s % 6;
      this.slots.push(this.channels[group * 3 + (pos % 3)].ops[pos < 3 ? 0 : 1]);
    }
    this.waveSelect = false;
    this.noteSelect = 0;
    this.deepTremolo = false;
    this.deepVibrato = false;
    this.timer = 0; // counts chip samples, for tremolo and vibrato
    this.egTimer = 0;
    this.egOdd = false;
    this.egAdd = 0;
    this.egTimerLow = 0;
    this.tremoloPos = 0;
    this.tremolo = 0;
    this.vibratoPos = 0;
    this.frac = 0;
    this.last = 0;
    this.current = 0;
  }

  write(reg, value) {
    reg &= 0xff;
    value &= 0xff;
    this.regs[reg] = value;
    if (reg === 0x01) {
      this.waveSelect = (value & 0x20) !== 0;
    } else if (reg === 0x08) {
      this.noteSelect = (value >> 6) & 1;
      for (const ch of this.channels) this.updateKeyScale(ch);
    } else if (reg === 0xbd) {
      this.deepTremolo = (value & 0x80) !== 0;
      this.deepVibrato = (value & 0x40) !== 0;
    } else if (reg >= 0x20 && reg < 0xa0) {
      const slot = SLOT_OF_OFFSET[reg & 0x1f];
      if (slot < 0) return;
      const op = this.slots[slot];
      switch (reg & 0xe0) {
        case 0x20:
          op.am = (value & 0x80) !== 0;
          op.vib = (value & 0x40) !== 0;
          op.sustained = (value & 0x20) !== 0;
          op.ksr = (value >> 4) & 1;
          op.mult = value & 0x0f;
          break;
        case 0x40:
          op.ksl = value >> 6;
          op.tl = value & 0x3f;
          break;
        case 0x60:
          op.ar = value >> 4;
          op.dr = value & 0x0f;
          break;
        case 0x80: {
          const sl = value >> 4;
          op.sl = sl === 15 ? 31 : sl; // the last step is 93 dB, not 45
          op.rr = value & 0x0f;
          break;
        }
        default:
          break;
      }
    } else if (reg >= 0xe0 && reg < 0xf6) {
      const slot = SLOT_OF_OFFSET[reg & 0x1f];
      if (slot >= 0) this.slots[slot].wave = value & 3;
    } else if (reg >= 0xa0 && reg <= 0xa8) {
      const ch = this.channels[reg - 0xa0];
      ch.fnum = (ch.fnum & 0x300) | value;
      this.updateKeyScale(ch);
    } else if (reg >= 0xb0 && reg <= 0xb8) {
      const ch = this.channels[reg - 0xb0];
      ch.fnum = (ch.fnum & 0xff) | ((value & 3) << 8);
      ch.block = (value >> 2) & 7;
      this.updateKeyScale(ch);
      const key = (value & 0x20) !== 0;
      for (const op of ch.ops) op.key = key;
    } else if (reg >= 0xc0 && reg <= 0xc8) {
      const ch = this.channels[reg - 0xc0];
      ch.feedback = (value >> 1) & 7;
      ch.additive = (value & 1) !== 0;
    }
  }

  updateKeyScale(ch) {
    ch.ksv = (ch.block << 1) | ((ch.fnum >> (9 - this.noteSelect)) & 1);
    const ksl = (KSL_BASE[ch.fnum >> 6] << 2) - ((8 - ch.block) << 5);
    ch.kslLevel = ksl < 0 ? 0 : ksl;
  }

  // Fills `out` (Float32Array or Int16Array-like) from `start` to `end`
  // with the chip's sound. Float output lies within -1..1.
  render(out, start = 0, end = out.length) {
    const float = out instanceof Float32Array || out instanceof Float64Array;
    for (let i = start; i < end; i++) {
      this.frac += this.step;
      while (this.frac >= 1) {
        this.frac -= 1;
        this.last = this.current;
        this.current = this.chipSample();
      }
      // Between the chip's last two samples, where the output sample falls.
      const v = this.last + (this.current - this.last) * this.frac;
      if (float) {
        out[i] = v / 32768;
      } else {
        out[i] = v > 32767 ? 32767 : v < -32768 ? -32768 : Math.round(v);
      }
    }
  }

  // One sample at the chip's own rate: the sum of the nine voices.
  chipSample() {
    this.clockEnvelopes();
    let sum = 0;
    for (let i = 0; i < 9; i++) {
      const ch = this.channels[i];
      const m = ch.ops[0];
      const c = ch.ops[1];
      // A voice whose keys are up and whose notes have died away adds nothing;
      // its phases start again at the next key.
      if (m.level === 0x1ff && c.level === 0x1ff && !m.key && !c.key) {
        m.out = m.prev = c.out = 0;
        continue;
      }
      const fb = ch.feedback ? (m.out + m.prev) >> (9 - ch.feedback) : 0;
      const mod = this.operator(m, fb);
      m.prev = m.out;
      m.out = mod;
      if (ch.additive) {
        c.out = this.operator(c, 0);
        sum += mod + c.out;
      } else {
        c.out = this.operator(c, mod);
        sum += c.out;
      }
    }
    this.clockTimers();
    return sum;
  }

  // The operator's output for this sample, 13 bits signed, and its phase
  // moved on by one sample.
  operator(op, modulation) {
    const index = ((op.phase >> 9) + modulation) & 0x3ff;
    const ch = op.channel;
    let fnum = ch.fnum;
    if (op.vib) {
      let range = (fnum >> 7) & 7;
      const pos = this.vibratoPos;
      if ((pos & 3) === 0) range = 0;
      else if (pos & 1) range >>= 1;
      if (!this.deepVibrato) range >>= 1;
      fnum += pos & 4 ? -range : range;
    }
    op.phase = (op.phase + ((((fnum << ch.block) >> 1) * MULTIPLIER_X2[op.mult]) >> 1)) & 0x7ffff;
    // 13 halvings down, nothing is left of the 13-bit amplitude.
    if (op.total >= SILENT) return 0;
    const wave = this.waveSelect ? op.wave : 0;
    let negative = (index & 0x200) !== 0;
    let log;
    switch (wave) {
      case 1: // half sine: the lower half is silent
        if (negative) return 0;
        log = LOG_SIN[index & 0x100 ? ~index & 0xff : index & 0xff];
        break;
      case 2: // both halves upward
        negative = false;
        log = LOG_SIN[index & 0x100 ? ~index & 0xff : index & 0xff];
        break;
      case 3: // the rising quarter only, twice a cycle
        if (index & 0x100) return 0;
        negative = false;
        log = LOG_SIN[index & 0xff];
        break;
      default:
        log = LOG_SIN[index & 0x100 ? ~index & 0xff : index & 0xff];
        break;
    }
    const level = log + (op.total << 3);
    if (level >= 0x1a00) return 0;
    const amp = EXP_OUT[level & 0xff] >> (level >> 8);
    return negative ? -amp : amp;
  }

  // The envelope generators of all 18 operators, one chip sample on.
  clockEnvelopes() {
    this.egOdd = !this.egOdd;
    if (this.egOdd) {
      // How many low bits of the timer are clear picks which slow rates step now.
      let zeros = 0;
      while (zeros < 13 && ((this.egTimer >> zeros) & 1) === 0) zeros++;
      this.egAdd = zeros > 12 ? 0 : zeros + 1;
      this.egTimerLow = this.egTimer & 3;
    }
    for (let i = 0; i < 18; i++) this.envelope(this.slots[i]);
    if (this.egOdd) this.egTimer = (this.egTimer + 1) % 0x1000000;
  }

  envelope(op) {
    if (op.level === 0x1ff && !op.key && op.stage === RELEASE) {
      op.total = 0x1ff; // silent and staying so
      return;
    }
    const ch = op.channel;
    const tremolo = op.am ? this.tremolo : 0;
    const total = op.level + (op.tl << 2) + (ch.kslLevel >> KSL_SHIFT[op.ksl]) + tremolo;
    op.total = total > 0x1ff ? 0x1ff : total;

    // A key pressed while the note is released starts it again from its attack.
    const restart = op.key && op.stage === RELEASE;
    let rateReg = 0;
    if (restart) rateReg = op.ar;
    else if (op.stage === ATTACK) rateReg = op.ar;
    else if (op.stage === DECAY) rateReg = op.dr;
    else if (op.stage === SUSTAIN) rateReg = op.sustained ? 0 : op.rr;
    else rateReg = op.rr;
    if (restart) op.phase = 0;

    const ks = ch.ksv >> (op.ksr ? 0 : 2);
    const rate = (rateReg << 2) + ks;
    let rateHi = rate >> 2;
    const rateLo = rate & 3;
    if (rateHi > 15) rateHi = 15;
    let shift = 0;
    if (rateReg !== 0) {
      if (rateHi < 12) {
        if (this.egOdd) {
          const egShift = rateHi + this.egAdd;
          if (egShift === 12) shift = 1;
          else if (egShift === 13) shift = (rateLo >> 1) & 1;
          else if (egShift === 14) shift = rateLo & 1;
        }
      } else {
        shift = (rateHi & 3) + EG_STEP[rateLo][this.egTimerLow];
        if (shift & 4) shift = 3;
        if (shift === 0) shift = this.egOdd ? 1 : 0;
      }
    }

    let level = op.level;
    let inc = 0;
    if (restart && rateHi === 15) level = 0; // the fastest attack is instant
    const off = (op.level & 0x1f8) === 0x1f8;
    if (op.stage !== ATTACK && !restart && off) level = 0x1ff;
    switch (op.stage) {
      case ATTACK:
        if (op.level === 0) op.stage = DECAY;
        else if (op.key && shift > 0 && rateHi !== 15) inc = ~op.level >> (4 - shift);
        break;
      case DECAY:
        if (op.level >> 4 === op.sl) op.stage = SUSTAIN;
        else if (!off && !restart && shift > 0) inc = 1 << (shift - 1);
        break;
      default:
        if (!off && !restart && shift > 0) inc = 1 << (shift - 1);
        break;
    }
    op.level = (level + inc) & 0x1ff;
    if (restart) op.stage = ATTACK;
    if (!op.key) op.stage = RELEASE;
  }

  // Tremolo (3.7 Hz, 1 or 4.8 dB) and vibrato (6.1 Hz) move on.
  clockTimers() {
    if ((this.timer & 0x3f) === 0x3f) this.tremoloPos = (this.tremoloPos + 1) % 210;
    const t = this.tremoloPos < 105 ? this.tremoloPos : 210 - this.tremoloPos;
    this.tremolo = t >> (this.deepTremolo ? 2 : 4);
    if ((this.timer & 0x3ff) === 0x3ff) this.vibratoPos = (this.vibratoPos + 1) & 7;
    this.timer = (this.timer + 1) % 0x40000000;
  }
}
