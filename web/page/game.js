// The page around the game (vemar.js, the game compiled to WebAssembly):
// the canvas with the EGA colours at 4:3, the NumLock state, the sound
// card, the waits of the game's console, the saved adventurer's buttons,
// and the automation interface of the native programs:
//
//   ?seed=N      VEMAR_SEED: the random numbers from N
//   ?keys=TEXT   VEMAR_KEYS: the keys to type, in the key-script language
//   ?intro=WHEN  VEMAR_INTRO: first, always or skip
//   ?music=off   the launcher without MUSICSWITCH (the page has music on)
//
//   window.vemarTranscript()  the text of VEMAR_TRANSCRIPT so far
//   window.vemarState()       the text of VEMAR_STATE (once a program ended)
//   window.vemarPhase()       'loading', 'running' or 'ended'
//   window.vemarWaitingForKey()  whether the game waits for a key now
//   window.vemarTimings()     when the first picture and the banner came
import { SoundCard } from './sound.js';

const EGA = [
  [0x00, 0x00, 0x00], [0x00, 0x00, 0xaa], [0x00, 0xaa, 0x00], [0x00, 0xaa, 0xaa],
  [0xaa, 0x00, 0x00], [0xaa, 0x00, 0xaa], [0xaa, 0x55, 0x00], [0xaa, 0xaa, 0xaa],
  [0x55, 0x55, 0x55], [0x55, 0x55, 0xff], [0x55, 0xff, 0x55], [0x55, 0xff, 0xff],
  [0xff, 0x55, 0x55], [0xff, 0x55, 0xff], [0xff, 0xff, 0x55], [0xff, 0xff, 0xff],
];
// As the canvas's 32-bit pixels hold them (red in the lowest byte).
const EGA_PIXELS = EGA.map(([r, g, b]) => (0xff000000 | (b << 16) | (g << 8) | r) >>> 0);

// Where the game keeps its files in the page (core/console/web/WebPage.h).
const GAME = '/game';
const KEPT = '/kept';
const SAVE = 'persona.dat';
const TRANSCRIPT = '/tmp/transcript.txt';
const STATE = '/tmp/state.txt';
const KEYS = '/tmp/keys.txt';

const params = new URLSearchParams(location.search);
const stage = document.getElementById('stage');
const canvas = document.getElementById('screen');
const context2d = canvas.getContext('2d', { alpha: false });
const note = document.getElementById('note');
const download = document.getElementById('download');
const uploadFile = document.getElementById('upload-file');

const timings = { firstPicture: null, banner: null, saves: 0 };
let phase = 'loading';
let image = null;
let waker = null;
let waitingForKey = false;

const page = {
  // The keyboard's NumLock (see below).
  numLock: true,
  sound: new SoundCard(
    new URL('../opl2/worklet.js', import.meta.url),
    new URL('../opl2/music.wasm', import.meta.url),
  ),

  // The screen's colour numbers through its palette onto the canvas.
  present(pixels, width, height, palette) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    if (!image || image.width !== width || image.height !== height) {
      image = context2d.createImageData(width, height);
    }
    const out = new Uint32Array(image.data.buffer);
    const colours = Array.from(palette, (c) => EGA_PIXELS[c & 15]);
    for (let i = 0; i < out.length; i++) out[i] = colours[pixels[i] & 15];
    context2d.putImageData(image, 0, 0);
    const now = performance.now();
    timings.firstPicture ??= now;
    // The banner is the launcher's first 40-column screen.
    if (width === 320 && timings.banner === null && phase === 'running') timings.banner = now;
  },

  // The game's waits: the browser has the thread until the time is up, or
  // until a key comes unless it is a plain pause. `why`: 0 a pause, 1 the
  // game waits for a key, 2 a poll of the keyboard found none.
  wait(ms, why) {
    return new Promise((done) => {
      const finish = () => {
        clearTimeout(timer);
        if (waker === finish) waker = null;
        waitingForKey = false;
        done();
      };
      const timer = setTimeout(finish, ms);
      if (why !== 0) waker = finish;
      waitingForKey = why === 1;
    });
  },
  // A key arrived (called inside the key handler): the sleeper resumes
  // once the handler has returned.
  wake() {
    if (waker) queueMicrotask(waker);
  },
  tone(hertz, seconds) {
    this.sound.speaker(hertz, seconds);
  },
  // The saved adventurer reached the browser's storage.
  saved() {
    timings.saves++;
    showSaveButtons();
  },
  phase(name) {
    phase = name;
    if (name === 'running') {
      note.textContent = 'Esc with NumLock on quits · Q saves on the world map';
      showSaveButtons();
    } else if (name === 'ended') {
      note.textContent = 'The game has ended. Reload the page to play again.';
    }
  },
};
window.vemarPage = page;

const readText = (path) => {
  if (typeof FS === 'undefined' || !FS.analyzePath(path).exists) return '';
  return FS.readFile(path, { encoding: 'utf8' });
};
window.vemarTranscript = () => readText(TRANSCRIPT);
window.vemarState = () => readText(STATE);
window.vemarPhase = () => phase;
// True while the game waits for a key (everything before it is drawn).
window.vemarWaitingForKey = () => waitingForKey;
window.vemarTimings = () => ({ ...timings });
window.vemarAudioState = () => page.sound.state;
// What the sound card plays over the next `seconds`: { samples, rate }.
window.vemarCapture = async (seconds) => {
  const { samples, rate } = await page.sound.capture(seconds);
  return { samples: Array.from(samples), rate };
};

// NumLock as the keyboard reports it, read before the game sees the key.
// Some keyboards never report it (a Mac has none, and neither has a
// browser driven by a test): until one reports it on, the page keeps its
// own, on at the start and toggled by the NumLock key.
let reportsNumLock = false;
addEventListener(
  'keydown',
  (e) => {
    if (e.getModifierState('NumLock')) reportsNumLock = true;
    if (reportsNumLock) page.numLock = e.getModifierState('NumLock');
    else if (e.key === 'NumLock') page.numLock = !page.numLock;
  },
  true,
);
// A browser lets a page sound only once the player has touched it.
for (const event of ['keydown', 'pointerdown']) addEventListener(event, () => page.sound.touched(), true);

// The 4:3 picture of the old monitor at the largest whole multiple of
// 320 x 240 that fits.
function fit() {
  const k = Math.max(1, Math.floor(Math.min(stage.clientWidth / 320, stage.clientHeight / 240)));
  canvas.style.width = `${320 * k}px`;
  canvas.style.height = `${240 * k}px`;
}
addEventListener('resize', fit);
document.addEventListener('fullscreenchange', fit);
fit();
document.getElementById('fullscreen').addEventListener('click', () => {
  stage.requestFullscreen?.();
  canvas.focus();
});

// ---- The saved adventurer -------------------------------------------------------

function showSaveButtons() {
  download.disabled = typeof FS === 'undefined' || !FS.analyzePath(`${GAME}/${SAVE}`).exists;
}

download.addEventListener('click', () => {
  const bytes = FS.readFile(`${GAME}/${SAVE}`);
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  link.download = SAVE;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  canvas.focus();
});

// A save file from the disk, checked by the game's own reader, replaces the
// kept adventurer; the page then starts again with it.
uploadFile.addEventListener('change', async () => {
  const file = uploadFile.files[0];
  uploadFile.value = '';
  if (!file) return;
  if (phase === 'loading') {
    note.textContent = 'The game is still loading: try again in a moment.';
    return;
  }
  const bytes = new Uint8Array(await file.arrayBuffer());
  const at = Module._malloc(bytes.length + 1);
  HEAPU8.set(bytes, at);
  const fault = UTF8ToString(Module._vemar_check_save(at, bytes.length));
  Module._free(at);
  if (fault) {
    note.textContent = `${file.name} is no saved adventurer: ${fault}`;
    return;
  }
  FS.writeFile(`${GAME}/${SAVE}`, bytes);
  FS.writeFile(`${KEPT}/${SAVE}`, bytes);
  FS.syncfs(false, (e) => {
    if (e) note.textContent = `The save could not be kept: ${e}`;
    else location.reload();
  });
});

// ---- The game ----------------------------------------------------------------------

// The automation interface, as the native programs take it from their
// environment; the transcript and the state are always written, for
// vemarTranscript() and vemarState().
function setUpRun() {
  ENV.VEMAR_TRANSCRIPT = TRANSCRIPT;
  ENV.VEMAR_STATE = STATE;
  if (params.has('seed')) ENV.VEMAR_SEED = params.get('seed');
  if (params.has('intro')) ENV.VEMAR_INTRO = params.get('intro');
  if (params.has('keys')) {
    FS.writeFile(KEYS, params.get('keys'));
    ENV.VEMAR_KEYS = KEYS;
  }
}

window.Module = {
  canvas,
  arguments: params.get('music') === 'off' ? [] : ['MUSICSWITCH'],
  preRun: [setUpRun],
  print: (line) => console.log(line),
  printErr: (line) => console.warn(line),
  onAbort: (what) => {
    phase = 'ended';
    note.textContent = `The game stopped: ${what}`;
  },
};
const script = document.createElement('script');
script.src = 'vemar.js';
document.body.append(script);
canvas.focus();
