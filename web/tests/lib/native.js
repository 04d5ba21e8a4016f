// The native helpers the comparisons need (built by `bash scripts/web.sh`):
// fmtrace writes a song's register stream down, fmreplay sounds it on
// AdPlug's chip as the native game does.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync } from 'node:fs';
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

export function scratchDir() {
  return mkdtempSync(join(tmpdir(), 'vemar-web-'));
}

export function run(tool, args) {
  execFileSync(nativeTool(tool), args, { stdio: ['ignore', 'ignore', 'pipe'] });
}
