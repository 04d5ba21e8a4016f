// Measures of a rendered sound: loudness frame by frame, where it sounds,
// and the pitch of a stretch.

// Root mean square of each frame of `frame` samples.
export function frameLevels(samples, frame) {
  const n = Math.floor(samples.length / frame);
  const levels = new Float64Array(n);
  for (let f = 0; f < n; f++) {
    let sum = 0;
    for (let i = f * frame; i < (f + 1) * frame; i++) sum += samples[i] * samples[i];
    levels[f] = Math.sqrt(sum / frame);
  }
  return levels;
}

// For each frame, whether it sounds: louder than `belowPeakDb` under the
// loudest frame.
export function soundingFrames(samples, frame, belowPeakDb = 40) {
  const levels = frameLevels(samples, frame);
  const peak = Math.max(...levels, 1e-9);
  const floor = peak * 10 ** (-belowPeakDb / 20);
  return Array.from(levels, (l) => l > floor);
}

// The fundamental frequency of samples[from, from + length) by the
// normalised autocorrelation: the first lag whose correlation comes within
// a little of the best, refined by a parabola. 0 when nothing repeats.
export function pitchAt(samples, rate, from, length, minHz = 40, maxHz = 2000) {
  const x = Float64Array.from(samples.subarray(from, from + length));
  const mean = x.reduce((a, b) => a + b, 0) / x.length;
  for (let i = 0; i < x.length; i++) x[i] -= mean;
  const minLag = Math.floor(rate / maxHz);
  const maxLag = Math.min(Math.ceil(rate / minHz), Math.floor(x.length / 2));
  const r = new Float64Array(maxLag + 2);
  for (let lag = minLag - 1; lag <= maxLag + 1; lag++) {
    let s = 0;
    let e1 = 0;
    let e2 = 0;
    for (let i = 0; i + lag < x.length; i++) {
      s += x[i] * x[i + lag];
      e1 += x[i] * x[i];
      e2 += x[i + lag] * x[i + lag];
    }
    r[lag] = e1 > 0 && e2 > 0 ? s / Math.sqrt(e1 * e2) : 0;
  }
  let best = 0;
  for (let lag = minLag; lag <= maxLag; lag++) best = Math.max(best, r[lag]);
  if (best < 0.5) return 0;
  for (let lag = minLag; lag <= maxLag; lag++) {
    // The first peak that nearly reaches the best is the period, not a multiple.
    if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
      const a = r[lag - 1];
      const b = r[lag];
      const c = r[lag + 1];
      const d = a - 2 * b + c;
      const shift = d !== 0 ? (0.5 * (a - c)) / d : 0;
      return rate / (lag + shift);
    }
  }
  return 0;
}

// The distance between two frequencies in cents (100 a semitone).
export function cents(f, ref) {
  return 1200 * Math.log2(f / ref);
}
