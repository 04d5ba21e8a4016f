// The native window: SDL2 video, keyboard, timers and audio.
#include <SDL.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <thread>
#include <vector>

#include "core/console/Backend.h"
#include "core/console/Console.h"
#include "core/console/Cp437.h"
#include "core/console/Files.h"
#include "core/console/PictureScaler.h"
#include "core/console/Png.h"
#include "core/console/UserFolders.h"
#include "core/console/WindowLayout.h"

namespace vemar {

namespace {

// Both programs' windows carry the game's name, whichever program runs.
constexpr const char* kWindowTitle = "The Kingdom of Vemar";
// The game's icon, drawn from its glyphs by the build: beside the data in a
// game folder, or in the system's icon folders beside share/vemar.
constexpr const char* kIconFile = "hicolor/64x64/apps/io.github.vemar.Vemar.png";
constexpr const char* kDesktopId = "io.github.vemar.Vemar";
// How long the title tells where a screenshot went.
constexpr double kTitleNoticeSeconds = 4.0;
constexpr int kSampleRate = 44100;
// The speaker's square wave at full effects volume: 5000 of 32767, a power
// of -16.3 dB of full scale, about 3 dB below the songs' common loudness
// (-13.5 dB, see sound/Mastering.h): a square wave's bright harmonics make
// it sound as loud as the music then, so switching the music off with M
// keeps the game at one loudness.
constexpr double kToneLevel = 5000;
// Above this the speaker's tone is beyond hearing: played as silence rather
// than folded down into a whistle.
constexpr double kHighestAudible = 20000;

struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;

// The speaker: a short queue of square-wave tones, counted in samples and
// drained by the audio callback.
struct Speaker {
  struct Tone {
    double hertz;
    long samples;
  };
  std::deque<Tone> queue;
  double phase = 0;
  Sint16 level = static_cast<Sint16>(kToneLevel);

  void fill(Sint16* out, int count) {
    for (int i = 0; i < count; ++i) {
      while (!queue.empty() && queue.front().samples <= 0) queue.pop_front();
      if (queue.empty()) {
        out[i] = 0;
        continue;
      }
      Tone& tone = queue.front();
      --tone.samples;
      if (tone.hertz <= 0) {
        out[i] = 0;
        continue;
      }
      phase += tone.hertz / kSampleRate;
      phase -= std::floor(phase);
      out[i] = phase < 0.5 ? level : static_cast<Sint16>(-level);
    }
  }

  static void callback(void* self, Uint8* stream, int bytes) {
    static_cast<Speaker*>(self)->fill(reinterpret_cast<Sint16*>(stream), bytes / 2);
  }
};

// The audio device, closed when the backend goes.
class AudioDevice {
 public:
  AudioDevice() = default;
  ~AudioDevice() { close(); }
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  bool open(Speaker* speaker, std::string& error) {
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &Speaker::callback;
    want.userdata = speaker;
    SDL_AudioSpec have{};
    id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id_ == 0) {
      error = SDL_GetError();
      return false;
    }
    // The device rests until the first tone: an idle game costs no audio work.
    playing_ = false;
    return true;
  }
  // Sets the device going when a tone is queued, and lets it rest again once
  // the speaker has nothing left to play.
  void play() {
    if (id_ != 0 && !playing_) SDL_PauseAudioDevice(id_, 0);
    playing_ = id_ != 0;
  }
  void restWhenSilent(const Speaker& speaker) {
    if (id_ == 0 || !playing_) return;
    SDL_LockAudioDevice(id_);
    bool silent = true;
    for (const auto& tone : speaker.queue) silent = silent && tone.samples <= 0;
    SDL_UnlockAudioDevice(id_);
    if (silent) {
      SDL_PauseAudioDevice(id_, 1);
      playing_ = false;
    }
  }
  void close() {
    if (id_ != 0) SDL_CloseAudioDevice(id_);
    id_ = 0;
  }
  SDL_AudioDeviceID id() const { return id_; }

 private:
  SDL_AudioDeviceID id_ = 0;
  bool playing_ = false;
};

// Standard error goes nowhere while it lives.
class QuietErrors {
 public:
  QuietErrors() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && sink >= 0) dup2(sink, STDERR_FILENO);
    if (sink >= 0) ::close(sink);
  }
  ~QuietErrors() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      ::close(saved_);
    }
  }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  int saved_ = -1;
};

// The extended key (scan code) of a key that types no character.
int extendedScanCode(SDL_Keycode key, SDL_Scancode scan, bool numLock) {
  switch (key) {
    case SDLK_UP:
      return 72;
    case SDLK_DOWN:
      return 80;
    case SDLK_LEFT:
      return 75;
    case SDLK_RIGHT:
      return 77;
    case SDLK_HOME:
      return 71;
    case SDLK_END:
      return 79;
    case SDLK_PAGEUP:
      return 73;
    case SDLK_PAGEDOWN:
      return 81;
    case SDLK_INSERT:
      return 82;
    case SDLK_DELETE:
      return 83;
    default:
      break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F10) return 59 + (key - SDLK_F1);
  if (!numLock) {
    // The keypad's second meaning: its arrows and the keys around them.
    switch (scan) {
      case SDL_SCANCODE_KP_8:
        return 72;
      case SDL_SCANCODE_KP_2:
        return 80;
      case SDL_SCANCODE_KP_4:
        return 75;
      case SDL_SCANCODE_KP_6:
        return 77;
      case SDL_SCANCODE_KP_7:
        return 71;
      case SDL_SCANCODE_KP_1:
        return 79;
      case SDL_SCANCODE_KP_9:
        return 73;
      case SDL_SCANCODE_KP_3:
        return 81;
      case SDL_SCANCODE_KP_0:
        return 82;
      case SDL_SCANCODE_KP_PERIOD:
        return 83;
      default:
        break;
    }
  }
  return 0;
}

// The game's icon as an SDL surface of its own pixels, or nothing.
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

class Icon {
 public:
  bool load() {
    const std::string data = dataFolder().empty() ? "." : dataFolder();
    for (const std::string& folder : {data + "/icons", data + "/../icons"}) {
      std::string error;
      if (!readPngRgba(folder + "/" + kIconFile, width_, height_, rgba_, error)) continue;
      surface_.reset(SDL_CreateRGBSurfaceWithFormatFrom(rgba_.data(), width_, height_, 32,
                                                        width_ * 4, SDL_PIXELFORMAT_RGBA32));
      return surface_ != nullptr;
    }
    return false;
  }
  SDL_Surface* surface() const { return surface_.get(); }

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> rgba_;
  SurfacePtr surface_;
};

class SdlBackend : public Backend {
 public:
  ~SdlBackend() override { shutDown(); }

  bool open(const std::string& program, const Settings& settings, std::string& error) {
    scale_ = settings.scale;
    aspect_ = settings.aspect;
    speaker_.level =
        static_cast<Sint16>(kToneLevel * std::clamp(settings.effectsVolume, 0, 100) / 100);
    // The desktop knows the window by the game's desktop entry, not by the
    // program that happens to run: both programs are one game to a player.
    setenv("SDL_VIDEO_X11_WMCLASS", kDesktopId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kDesktopId, 0);
    SDL_SetHint(SDL_HINT_APP_NAME, kWindowTitle);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      error = SDL_GetError();
      return false;
    }
    started_ = true;
    // With no display SDL falls back to drawing nowhere; a player would see
    // nothing at all, so say so instead (unless that driver was asked for).
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && !std::getenv("SDL_VIDEODRIVER") &&
        (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) {
      error = "no display (set DISPLAY, or VEMAR_DISPLAY=headless to play without a window)";
      return false;
    }
    // The picture is scaled here and only its changed parts are sent; on X11
    // they go straight to the server. (SDL would otherwise send every frame
    // whole through OpenGL, which without a graphics card is drawn by the
    // processor: a full window for each letter of the banner.)
    if (driver && std::string(driver) == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The launcher leaves its window's mode, size and place to the main
    // game, so that the hand-off keeps the player's window as it was.
    const PictureShape shape = pictureShape(aspect_);
    WindowPlace place;
    bool fullscreen = settings.fullscreen;
    if (const char* left = std::getenv("VEMAR_WINDOW")) {
      if (const auto given = parseWindowPlace(left)) {
        place = *given;
        fullscreen = given->fullscreen;
      } else {
        std::cerr << program << ": VEMAR_WINDOW: \"" << left << "\" is no window (X,Y,W,H)"
                  << std::endl;
      }
      unsetenv("VEMAR_WINDOW");
    }
    if (place.rect.w == 0) {
      SDL_Rect desktop{0, 0, 1280, 1024};
      SDL_GetDisplayUsableBounds(0, &desktop);
      const int factor = startFactor(scale_, aspect_, desktop.w, desktop.h);
      place.rect = {static_cast<int>(SDL_WINDOWPOS_CENTERED),
                    static_cast<int>(SDL_WINDOWPOS_CENTERED), shape.width * factor,
                    shape.height * factor};
    }
    window_.reset(SDL_CreateWindow(kWindowTitle, place.rect.x, place.rect.y, place.rect.w,
                                   place.rect.h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                       (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0)));
    if (!window_) {
      error = SDL_GetError();
      return false;
    }
    windowed_ = {place.rect.x, place.rect.y, place.rect.w, place.rect.h};
    if (!fullscreen) rememberWindow();
    SDL_SetWindowMinimumSize(window_.get(), shape.width, shape.height);
    if (icon_.load()) SDL_SetWindowIcon(window_.get(), icon_.surface());
    if (!takeSurface()) {
      error = SDL_GetError();
      return false;
    }
    SDL_StartTextInput();

    // No sound card is no reason to stop: the game goes on in silence, with
    // one line to say so (the sound libraries' own complaints are held back).
    std::string audioError;
    bool sound = false;
    {
      QuietErrors quiet;
      sound = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && audio_.open(&speaker_, audioError);
      if (!sound && audioError.empty()) audioError = SDL_GetError();
    }
    if (!sound)
      std::cerr << program << ": no sound (" << audioError << "), playing on in silence"
                << std::endl;
    return true;
  }

  bool isHeadless() const override { return false; }

  void present(const ScreenView& screen) override {
    // Kept as indices and palette for a screenshot and for the next redraw.
    shown_.assign(screen.pixels,
                  screen.pixels + static_cast<std::size_t>(screen.width) * screen.height);
    std::copy(screen.palette, screen.palette + 16, shownPalette_);
    shownWidth_ = screen.width;
    shownHeight_ = screen.height;
    draw(false);
  }

  void takeKeys(std::deque<KeyPress>& keys) override {
    pumpEvents();
    restoreTitle();
    while (!pending_.empty()) {
      keys.push_back(std::move(pending_.front()));
      pending_.pop_front();
    }
  }

  bool closed() const override { return closed_; }
  bool numLock() const override { return (SDL_GetModState() & KMOD_NUM) != 0; }

  double clockNow() override {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const double fraction =
        std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(t)).count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
           std::clamp(fraction, 0.0, 0.999999);
  }

  double monotonic() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  void sleep(double seconds, bool wakeOnInput) override {
    audio_.restWhenSilent(speaker_);
    const double end = monotonic() + seconds;
    for (;;) {
      const double left = end - monotonic();
      if (left <= 0 || closed_) return;
      if (left < 0.001) {
        std::this_thread::sleep_for(std::chrono::duration<double>(left));
        return;
      }
      SDL_Event event;
      if (started_ && SDL_WaitEventTimeout(&event, static_cast<int>(left * 1000))) {
        handle(event);
        pumpEvents();
        if (wakeOnInput && (!pending_.empty() || closed_)) return;
      }
    }
  }

  void idlePoll() override {
    pumpEvents();
    // A game that polls the keyboard in a loop sleeps a little each time
    // instead of keeping a core busy.
    if (pending_.empty()) SDL_Delay(1);
  }

  void startTone(double hertz, double seconds) override {
    if (audio_.id() == 0) return;
    if (hertz > kHighestAudible) hertz = 0;
    SDL_LockAudioDevice(audio_.id());
    speaker_.queue.push_back({hertz, std::lround(seconds * kSampleRate)});
    SDL_UnlockAudioDevice(audio_.id());
    audio_.play();
  }

  void beforeExec() override {
    if (window_) {
      WindowPlace place;
      place.fullscreen = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
      if (place.fullscreen) {
        // The screen it covers, and the window it comes back to.
        SDL_GetWindowPosition(window_.get(), &place.rect.x, &place.rect.y);
        place.rect.w = windowed_.w;
        place.rect.h = windowed_.h;
      } else {
        rememberWindow();
        place.rect = {windowed_.x, windowed_.y, windowed_.w, windowed_.h};
      }
      setenv("VEMAR_WINDOW", windowPlaceText(place).c_str(), 1);
    }
    shutDown();
  }

 private:
  void shutDown() {
    audio_.close();
    surface_ = nullptr;
    window_.reset();
    if (started_) SDL_Quit();
    started_ = false;
    closed_ = true;
  }

  void pumpEvents() {
    if (!started_) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
  }

  void handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
        if (event.window.event == SDL_WINDOWEVENT_MOVED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          rememberWindow();
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          takeSurface();
          draw(true);
        } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED && surface_) {
          SDL_UpdateWindowSurface(window_.get());
        }
        break;
      case SDL_TEXTINPUT:
        for (char32_t u : decodeUtf8(event.text.text)) {
          const unsigned char code = unicodeToCp437(u);
          if (code != 0)
            pending_.push_back({std::string(1, static_cast<char>(code)), numLockNow()});
        }
        break;
      case SDL_KEYDOWN:
        keyDown(event.key.keysym);
        break;
      default:
        break;
    }
  }

  bool numLockNow() const { return (SDL_GetModState() & KMOD_NUM) != 0; }

  void keyDown(const SDL_Keysym& sym) {
    const bool numLock = (sym.mod & KMOD_NUM) != 0;
    const bool alt = (sym.mod & KMOD_ALT) != 0;
    if ((sym.sym == SDLK_RETURN || sym.sym == SDLK_KP_ENTER) && alt) {
      const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
      if (!full) rememberWindow();
      SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      return;
    }
    if (sym.sym == SDLK_F12) {  // a key the game never used
      screenshot();
      return;
    }
    std::string key;
    switch (sym.sym) {
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        key = keycode::kEnter;
        break;
      case SDLK_BACKSPACE:
        key = keycode::kBackspace;
        break;
      case SDLK_ESCAPE:
        key = keycode::kEsc;
        break;
      case SDLK_TAB:
        key = keycode::kTab;
        break;
      default: {
        const int scan = extendedScanCode(sym.sym, sym.scancode, numLock);
        if (scan != 0) {
          key = keycode::extended(scan);
        } else if ((sym.mod & KMOD_CTRL) && sym.sym >= SDLK_a && sym.sym <= SDLK_z) {
          // Ctrl with a letter types its control character, as on the PC.
          key = std::string(1, static_cast<char>(sym.sym - SDLK_a + 1));
        }
      }
    }
    if (!key.empty()) pending_.push_back({key, numLock});
  }

  // The window's place and size while it is a window, for the hand-off.
  void rememberWindow() {
    if (!window_ || (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
      return;
    SDL_GetWindowPosition(window_.get(), &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_.get(), &windowed_.w, &windowed_.h);
    // A new window is placed by its frame, and the position read is that of
    // its inside: the frame's edges are taken off so the next window's
    // inside lands where this one's is.
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(window_.get(), &top, &left, nullptr, nullptr) == 0) {
      windowed_.x -= left;
      windowed_.y -= top;
    }
  }

  // F12: the picture as the game drew it (indices and palette, not the
  // scaled window) into the player's pictures folder; the title says where.
  void screenshot() {
    if (shown_.empty()) return;
    const std::string folder = picturesFolder(userPlacesFromEnvironment());
    std::string error;
    std::string path;
    if (makeFolders(folder, error)) {
      const std::time_t now = std::time(nullptr);
      std::tm local{};
      localtime_r(&now, &local);
      const std::string name = screenshotName(local);
      path = folder + "/" + name;
      for (int n = 2; fileExists(path) && n < 100; ++n)
        path = folder + "/" + name.substr(0, name.size() - 4) + "-" + std::to_string(n) + ".png";
      Rgb colours[16];
      for (int i = 0; i < 16; ++i) colours[i] = kEgaColours[shownPalette_[i] & 15];
      if (!writePalettePng(path, shown_.data(), shownWidth_, shownHeight_, colours, error))
        path.clear();
    }
    const std::string notice = path.empty() ? "No screenshot: " + error : "Screenshot: " + path;
    if (path.empty()) std::cerr << notice << std::endl;
    SDL_SetWindowTitle(window_.get(), (std::string(kWindowTitle) + " - " + notice).c_str());
    titleNoticeUntil_ = monotonic() + kTitleNoticeSeconds;
  }

  void restoreTitle() {
    if (titleNoticeUntil_ > 0 && monotonic() >= titleNoticeUntil_) {
      titleNoticeUntil_ = 0;
      if (window_) SDL_SetWindowTitle(window_.get(), kWindowTitle);
    }
  }

  // The window's own pixels, after it opened or changed its size: they are
  // all drawn again, the bars beside the picture black.
  bool takeSurface() {
    surface_ = SDL_GetWindowSurface(window_.get());
    if (!surface_) return false;
    const SDL_PixelFormat* f = surface_->format;
    direct_ = f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0 &&
              f->Rshift % 8 == 0 && f->Gshift % 8 == 0 && f->Bshift % 8 == 0;
    PixelFormat format;
    if (direct_) {
      format.redShift = f->Rshift;
      format.greenShift = f->Gshift;
      format.blueShift = f->Bshift;
      format.opaque = ~(f->Rmask | f->Gmask | f->Bmask);
      staging_.reset();
    } else {
      // A window of another depth gets the picture through a 32-bit copy.
      staging_.reset(SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32,
                                                    SDL_PIXELFORMAT_ARGB8888));
      if (!staging_) return false;
    }
    scaler_.place(pictureRect(scale_, aspect_, surface_->w, surface_->h), surface_->w, surface_->h,
                  format);
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
    if (staging_) SDL_FillRect(staging_.get(), nullptr, 0xFF000000u);
    fresh_ = true;
    return true;
  }

  // Draws what changed of the picture (everything when asked) and shows
  // only that part of the window.
  void draw(bool everything) {
    if (!surface_ || shown_.empty()) return;
    const ScreenView view{shown_.data(), shownWidth_, shownHeight_, shownPalette_};
    SDL_Surface* target = direct_ ? surface_ : staging_.get();
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    const Rect changed = scaler_.render(view, static_cast<std::uint32_t*>(target->pixels),
                                        target->pitch / 4, everything || fresh_);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (changed.w <= 0 && !fresh_) return;
    SDL_Rect area{changed.x, changed.y, changed.w, changed.h};
    if (!direct_) SDL_BlitSurface(staging_.get(), &area, surface_, &area);
    if (fresh_)
      SDL_UpdateWindowSurface(window_.get());
    else
      SDL_UpdateWindowSurfaceRects(window_.get(), &area, 1);
    fresh_ = false;
  }

  bool started_ = false;
  bool closed_ = false;
  WindowPtr window_;
  SDL_Surface* surface_ = nullptr;  // the window's, owned by SDL
  bool direct_ = true;              // drawn into straight, or through staging_
  SurfacePtr staging_;
  bool fresh_ = true;  // all of the window is to be shown
  PictureScaler scaler_;
  int shownWidth_ = 0, shownHeight_ = 0;
  std::vector<std::uint8_t> shown_;
  int shownPalette_[16] = {};
  int scale_ = 0;
  bool aspect_ = true;
  Rect windowed_;
  double titleNoticeUntil_ = 0;
  Icon icon_;
  std::deque<KeyPress> pending_;
  Speaker speaker_;
  AudioDevice audio_;
};

}  // namespace

std::unique_ptr<Backend> openWindowBackend(const std::string& program, const Settings& settings,
                                           std::string& error) {
  auto backend = std::make_unique<SdlBackend>();
  if (!backend->open(program, settings, error)) return nullptr;
  return backend;
}

}  // namespace vemar
