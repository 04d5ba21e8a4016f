// The page around the test program: the canvas with the EGA colours, the
// sound card, the wake-up of sleeps, and what the tests read.
import { SoundCard } from '../page/sound.js';

const EGA = [
  [0x00, 0x00, 0x00], [0x00, 0x00, 0xaa], [0x00, 0xaa, 0x00], [0x00, 0xaa, 0xaa],
  [0xaa, 0x00, 0x00], [0xaa, 0x00, 0xaa], [0xaa, 0x55, 0x00], [0xaa, 0xaa, 0xaa],
  [0x55, 0x55, 0x55], [0x55, 0x55, 0xff], [0x55, 0xff, 0x55], [0x55, 0xff, 0xff],
  [0xff, 0x55, 0x55], [0xff, 0x55, 0xff], [0xff, 0xff, 0x55], [0xff, 0xff, 0xff],
];

const canvas = document.getElementById('screen');
const context2d = canvas.getContext('2d');
let wakeUp = null;

const demo = {
  sound: new SoundCard(
    new URL('../opl2/worklet.js', import.meta.url),
    new URL('../opl2/music.wasm', import.meta.url),
  ),
  state: '',
  transcript: '',
  phase: 'loading',
  numLock: true,
  present(pixels, width, height) {
    const image = context2d.createImageData(width, height);
    for (let i = 0; i < pixels.length; i++) {
      const [r, g, b] = EGA[pixels[i] & 15];
      image.data.set([r, g, b, 255], i * 4);
    }
    context2d.putImageData(image, 0, 0);
  },
  waitInput(ms) {
    return new Promise((done) => {
      const timer = setTimeout(() => {
        wakeUp = null;
        done();
      }, ms);
      wakeUp = () => {
        clearTimeout(timer);
        wakeUp = null;
        done();
      };
    });
  },
  wake() {
    // After the key handler has returned: the sleeper resumes on its own turn.
    if (wakeUp) queueMicrotask(wakeUp);
  },
};
window.vemarDemo = demo;
window.demoState = () => demo.state;
window.demoTranscript = () => demo.transcript;
window.demoPhase = () => demo.phase;
window.demoCapture = async (seconds) => {
  const { samples, rate } = await demo.sound.capture(seconds);
  return { samples: Array.from(samples), rate };
};
window.demoAudioState = () => demo.sound.state;
// Plays a song from its source on the sound card's music service and
// records from the moment it was asked for: { played, samples, rate }.
window.demoPlayAndCapture = async (text, seconds) => {
  await demo.sound.start();
  const capture = demo.sound.capture(seconds);
  const played = await demo.sound.play(text);
  const { samples, rate } = await capture;
  return { played, samples: Array.from(samples), rate };
};

// NumLock as the keyboard reports it, read before the program sees the key.
// Some keyboards never report it (a Mac has no NumLock, and neither has a
// browser driven by a test): until one reports it on, the page keeps its
// own, on at the start and toggled by the NumLock key.
let reportsNumLock = false;
window.addEventListener(
  'keydown',
  (e) => {
    if (e.getModifierState('NumLock')) reportsNumLock = true;
    if (reportsNumLock) demo.numLock = e.getModifierState('NumLock');
    else if (e.key === 'NumLock') demo.numLock = !demo.numLock;
  },
  true,
);

// The 4:3 picture at the largest whole multiple that fits the window.
function fit() {
  const k = Math.max(1, Math.floor(Math.min(innerWidth / 320, innerHeight / 240)));
  canvas.style.width = `${320 * k}px`;
  canvas.style.height = `${240 * k}px`;
}
addEventListener('resize', fit);
fit();

window.Module = { canvas };
const script = document.createElement('script');
script.src = 'demo.js';
document.body.append(script);
