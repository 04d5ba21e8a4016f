// Reads the palette PNG files the native game writes for VEMAR_SCREENSHOT:
// every pixel's palette index is the colour number it had on the screen.
// Only what such files use: palette or grey images of 1 to 8 bits, not
// interlaced, rows unfiltered.
import { readFileSync } from 'node:fs';
import { inflateSync } from 'node:zlib';

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

// { width, height, indices: Uint8Array, palette: [[r, g, b], ...] }
export function readIndexedPng(path) {
  const b = readFileSync(path);
  if (b.length < 8 || !b.subarray(0, 8).equals(SIGNATURE)) throw new Error(`${path}: not a PNG file`);
  let at = 8;
  let head = null;
  let palette = [];
  const data = [];
  while (at + 12 <= b.length) {
    const size = b.readUInt32BE(at);
    const type = b.toString('ascii', at + 4, at + 8);
    const body = b.subarray(at + 8, at + 8 + size);
    if (body.length !== size) throw new Error(`${path}: the ${type} chunk is cut short`);
    if (type === 'IHDR') {
      head = {
        width: body.readUInt32BE(0),
        height: body.readUInt32BE(4),
        depth: body[8],
        colourType: body[9],
        interlace: body[12],
      };
    } else if (type === 'PLTE') {
      palette = [];
      for (let i = 0; i + 2 < size; i += 3) palette.push([body[i], body[i + 1], body[i + 2]]);
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + size;
  }
  if (!head) throw new Error(`${path}: no header`);
  const { width, height, depth, colourType, interlace } = head;
  if ((colourType !== 3 && colourType !== 0) || ![1, 2, 4, 8].includes(depth) || interlace !== 0) {
    throw new Error(`${path}: not a plain palette image (type ${colourType}, ${depth} bits)`);
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = Math.ceil((width * depth) / 8);
  if (raw.length < height * (stride + 1)) throw new Error(`${path}: the picture is cut short`);
  // The game's pictures are written unfiltered (as libpng writes palette
  // images); any other row filter is refused rather than guessed at.
  const rows = new Uint8Array(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    if (filter !== 0) throw new Error(`${path}: row ${y} is filtered (${filter}), not plain`);
    rows.set(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)), y * stride);
  }
  const indices = new Uint8Array(width * height);
  const perByte = 8 / depth;
  const mask = (1 << depth) - 1;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const byte = rows[y * stride + Math.floor(x / perByte)];
      const shift = 8 - depth * ((x % perByte) + 1);
      indices[y * width + x] = (byte >> shift) & mask;
    }
  }
  return { width, height, indices, palette };
}
