// The native helpers the comparisons need (built by `bash scripts/web.sh`):
// fmtrace writes a song's register stream down, fmreplay sounds it on
// AdPlug's chip as the native game does.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
const nativeDir = process.env.VEMAR_WEB_NATIVE || join(repoRoot, 'build-web/native');

export function nativeTool(name) {
  const path = join(nativeDir, name);
  if (!existsSync(path)) {
    throw new Error(`${path} is missing: build it with "bash scripts/web.sh" first`);
  }
  return path;
}

// The native game folder (programs and compiled data): VEMAR_NATIVE_GAME, or
// the one `bash scripts/web.sh` builds.
export function nativeGameDir() {
  const dir = process.env.VEMAR_NATIVE_GAME || join(repoRoot, 'build/game');
  if (!existsSync(join(dir, 'VEMARCNJ'))) {
    throw new Error(`${dir}/VEMARCNJ is missing: build it with "bash scripts/web.sh" first`);
  }
  return dir;
}

const scratch = [];
process.on('exit', () => {
  for (const dir of scratch) rmSync(dir, { recursive: true, force: true });
});

// A folder of its own for one test, gone when the tests end.
export function scratchDir() {
  const dir = mkdtempSync(join(tmpdir(), 'vemar-web-'));
  scratch.push(dir);
  return dir;
}

export function run(tool, args) {
  execFileSync(nativeTool(tool), args, { stdio: ['ignore', 'ignore', 'pipe'] });
}
