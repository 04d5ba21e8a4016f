// A small static file server for the site, on this machine only: what
// `bash scripts/web.sh serve` runs, and what the browser tests load the page
// from. Files go out gzip-compressed when the browser accepts it, as a
// static server in front of the game would send them, and the server counts
// the bytes it sent so the tests can tell what a first visit costs.
//
//   node web/serve.js FOLDER [PORT]     (port 8080 unless given; 0 picks one)

import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};
// Pictures are compressed already; everything else is worth squeezing.
const STORED = new Set(['.png', '.ico']);

// Serves `folder` on 127.0.0.1. Resolves to { url, port, sent, close }:
// `sent` lists every answer ({ path, bytes, status }) in order.
export function serve(folder, port = 0) {
  const root = resolve(folder);
  const sent = [];
  const cache = new Map(); // path -> { mtime, body, gzipped }
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://localhost');
    const answer = (status, body, headers = {}) => {
      res.writeHead(status, { 'Cache-Control': 'no-cache', ...headers });
      res.end(body);
      sent.push({ path: url.pathname, bytes: body.length, status });
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      answer(405, Buffer.from('method not allowed\n'));
      return;
    }
    let path;
    try {
      path = decodeURIComponent(url.pathname);
    } catch {
      answer(400, Buffer.from('bad path\n'));
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    // Nothing outside the folder, however the path is spelt.
    if (file !== root && !file.startsWith(root + sep)) {
      answer(403, Buffer.from('forbidden\n'));
      return;
    }
    let info;
    try {
      info = await stat(file);
    } catch {
      answer(404, Buffer.from('not found\n'));
      return;
    }
    if (!info.isFile()) {
      answer(404, Buffer.from('not found\n'));
      return;
    }
    let entry = cache.get(file);
    if (!entry || entry.mtime !== info.mtimeMs) {
      const body = await readFile(file);
      entry = { mtime: info.mtimeMs, body, gzipped: null };
      cache.set(file, entry);
    }
    const ext = extname(file).toLowerCase();
    const headers = { 'Content-Type': TYPES[ext] || 'application/octet-stream' };
    let body = entry.body;
    if (!STORED.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      entry.gzipped ??= gzipSync(entry.body, { level: 9 });
      body = entry.gzipped;
      headers['Content-Encoding'] = 'gzip';
      headers.Vary = 'Accept-Encoding';
    }
    headers['Content-Length'] = body.length;
    if (req.method === 'HEAD') {
      res.writeHead(200, headers);
      res.end();
      return;
    }
    answer(200, body, headers);
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => {
      const actual = server.address().port;
      done({
        url: `http://127.0.0.1:${actual}/`,
        port: actual,
        sent,
        close: () => new Promise((closed) => server.close(closed)),
      });
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, portText = '8080'] = process.argv.slice(2);
  const port = Number(portText);
  if (!folder || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: node web/serve.js FOLDER [PORT]');
    process.exit(2);
  }
  try {
    if (!(await stat(folder)).isDirectory()) throw new Error('not a folder');
  } catch {
    console.error(`serve: ${folder}: no such folder`);
    process.exit(2);
  }
  const site = await serve(folder, port);
  console.log(`Serving ${resolve(folder)} at ${site.url} (Ctrl+C ends it)`);
}
