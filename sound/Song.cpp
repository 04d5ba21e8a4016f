/*
 * Reads the text of a song file into a Song. Header lines give the song's name, tempo, ending,
 * gain, instruments, drums and voices. Lines that start with a voice number hold that voice's
 * music in a compact notation of notes, drums, rests, ties, octaves, lengths and repeats. Reader
 * keeps one VoiceCursor per voice, so a voice's music may go on over several lines. A Fault thrown
 * anywhere is caught at its line, prefixed with the source and line number, and turned into the
 * error string by parseSong; finish checks the whole song once every line is read.
 */
#include "sound/Song.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/console/Printable.h"

namespace vemar {

namespace {

// Bounds that keep a faulty or hostile song file small: a pass of at most
// ten minutes, a limited number of notes, shallow repeats.
constexpr double kMaxSeconds = 600.0;
constexpr int kMaxNotesPerVoice = 20000;
constexpr int kMaxRepeatDepth = 8;
constexpr int kMaxRepeatCount = 99;
// Repeats of what takes no time (a blank, a loudness) never reach the length
// bound: the signs read, repeats counted over, are bounded too.
constexpr long kMaxSignsRead = 4'000'000;
// Checked by loadSongFile while it reads a file, and again by Reader::read on any text it is
// given.
constexpr std::size_t kMaxFileBytes = 256 * 1024;
// Pitches count semitones, twelve per octave, and octave n starts at 12*(n+1): o0 c is 12, and o4
// a is 69, the 440 Hz of pitchFrequency.
constexpr int kLowestPitch = 12;    // o0 c
constexpr int kHighestPitch = 107;  // o7 b

// Thrown by fail and caught in Reader::read, which adds the place, and in parseSong, which turns
// it into the error string.
struct Fault {
  std::string message;
};

// A fault may quote the song file: its bytes are shown, never sent raw.
[[noreturn]] void fail(const std::string& message) { throw Fault{printable(message)}; }

std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> out;
  std::istringstream in{std::string(line)};
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// A song or instrument name: a lower-case letter first, then lower-case letters, digits or
// underscores, at most 24 signs in all.
bool isName(std::string_view s) {
  if (s.empty() || s.size() > 24 || !(s[0] >= 'a' && s[0] <= 'z')) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// Only plain digits are accepted, at most six of them, so stoi meets no sign or blank and cannot
// overflow; the range check then fails with the number quoted.
int wholeNumber(std::string_view s, int low, int high, const char* what) {
  if (s.empty() || s.size() > 6 ||
      !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    fail(std::string(what) + " must be a number, not \"" + std::string(s) + "\"");
  const int v = std::stoi(std::string(s));
  if (v < low || v > high)
    fail(std::string(what) + " must be " + std::to_string(low) + ".." + std::to_string(high) +
         ", not " + std::to_string(v));
  return v;
}

// A factor such as "2.75": digits, at most one point, 0.01..16.
double gainFactor(std::string_view s) {
  // A point at either end and a second point are refused before stod runs, so "2." and ".5" fail
  // even though stod could read them.
  const bool digitsAndPoint =
      !s.empty() && s.size() <= 8 &&
      std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }) &&
      std::count(s.begin(), s.end(), '.') <= 1 && s.front() != '.' && s.back() != '.';
  if (!digitsAndPoint)
    fail("the gain must be a number such as 2.5, not \"" + std::string(s) + "\"");
  const double g = std::stod(std::string(s));
  if (g < 0.01 || g > 16) fail("the gain must be 0.01..16, not " + std::string(s));
  return g;
}

// One or two hexadecimal digits of either case: "f" reads as 15 and "1A" as 26.
int hexByte(std::string_view s) {
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (s.empty() || s.size() > 2) fail("\"" + std::string(s) + "\" is no hexadecimal byte");
  int v = 0;
  for (char c : s) {
    const int d = digit(c);
    if (d < 0) fail("\"" + std::string(s) + "\" is no hexadecimal byte");
    v = v * 16 + d;
  }
  return v;
}

// The semitone of a note letter within its octave, and -1 for any other sign; callers use the -1
// to tell note letters from other signs.
int semitoneOf(char letter) {
  switch (letter) {
    case 'c':
      return 0;
    case 'd':
      return 2;
    case 'e':
      return 4;
    case 'f':
      return 5;
    case 'g':
      return 7;
    case 'a':
      return 9;
    case 'b':
      return 11;
    default:
      return -1;
  }
}

// "c2", "f#3", "b-1": a pitch with its octave, as the drum lines give it.
int pitchName(std::string_view s) {
  if (s.size() < 2 || semitoneOf(s[0]) < 0) fail("\"" + std::string(s) + "\" is no pitch");
  int p = semitoneOf(s[0]);
  std::size_t i = 1;
  // A sharp (# or +) or a flat (-) moves the pitch one semitone, so "b-1" is 11-1+24 = 34, while
  // "c-0" reaches 11, below the range, and fails.
  if (s[i] == '#' || s[i] == '+')
    ++p, ++i;
  else if (s[i] == '-')
    --p, ++i;
  // The rest of the word must be the octave alone, so "f#3x" fails.
  const int octave = wholeNumber(s.substr(i), 0, 7, "the octave");
  p += 12 * (octave + 1);
  if (p < kLowestPitch || p > kHighestPitch) fail("\"" + std::string(s) + "\" is out of range");
  return p;
}

// The state a voice's music carries from one line to the next.
struct VoiceCursor {
  int tick = 0;
  int octave = 4;
  int length = kTicksPerWhole / 4;
  int volume = 15;
  int gate = 7;
  int instrument = 0;
  bool tiePending = false;
  int lastNoteEnd = -1;  // the tick the last note ended at, for a tie after it
};

class Reader {
 public:
  Reader(Song& song, const std::string& source) : song_(song), source_(source) {}

  // Lines are split at \n, with a trailing \r removed. The loop runs while pos <= size and breaks
  // only at end == size, so a last line without a newline is still read, and an empty text reads
  // as one empty line.
  void read(std::string_view text) {
    if (text.size() > kMaxFileBytes) fail(source_ + ": the file is too long");
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
      std::size_t end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(pos, end - pos);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++lineNumber;
      try {
        readLine(line);
      } catch (const Fault& f) {
        fail(source_ + ":" + std::to_string(lineNumber) + ": " + f.message);
      }
      if (end == text.size()) break;
      pos = end + 1;
    }
    try {
      finish();
    } catch (const Fault& f) {
      fail(source_ + ": " + f.message);
    }
  }

 private:
  void readLine(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    // A blank line, or a line whose first non-blank sign is #, is skipped.
    if (first == std::string_view::npos || line[first] == '#') return;
    line.remove_prefix(first);
    // A line that begins with a digit is music: the digits before the colon name the voice, and
    // the rest is its notation.
    if (line[0] >= '0' && line[0] <= '9') {
      const std::size_t colon = line.find(':');
      if (colon == std::string_view::npos) fail("a line of music needs \"V:\" before it");
      const int v = wholeNumber(line.substr(0, colon), 0, kVoices - 1, "the voice");
      readMusic(v, line.substr(colon + 1));
      return;
    }
    const auto w = words(line);
    if (w.empty()) return;  // a form feed or a stray carriage return: an empty line
    const std::string& what = w[0];
    auto need = [&](std::size_t n, const char* form) {
      if (w.size() != n) fail(std::string("expected \"") + form + "\"");
    };
    if (what == "song") {
      need(2, "song NAME");
      if (!song_.name.empty()) fail("the song is named twice");
      if (!isName(w[1])) fail("\"" + w[1] + "\" is no song name");
      song_.name = w[1];
    } else if (what == "tempo") {
      need(2, "tempo N");
      if (tempoGiven_) fail("the tempo is given twice");
      song_.tempo = wholeNumber(w[1], 20, 400, "the tempo");
      tempoGiven_ = true;
    } else if (what == "loop" || what == "once") {
      need(1, "loop");
      if (endingGiven_) fail("\"loop\" or \"once\" is given twice");
      song_.loops = what == "loop";
      endingGiven_ = true;
    } else if (what == "gain") {
      need(2, "gain G");
      if (song_.gainGiven) fail("the gain is given twice");
      song_.gain = gainFactor(w[1]);
      song_.gainGiven = true;
    } else if (what == "instrument") {
      // The keyword, the name and exactly 11 hexadecimal bytes make 13 words.
      need(13, "instrument NAME and 11 hexadecimal bytes");
      if (!isName(w[1])) fail("\"" + w[1] + "\" is no instrument name");
      if (instrumentIndex(w[1]) >= 0) fail("instrument " + w[1] + " is defined twice");
      Instrument ins;
      ins.name = w[1];
      for (std::size_t i = 0; i < 11; ++i)
        ins.bytes[i] = static_cast<std::uint8_t>(hexByte(w[2 + i]));
      song_.instruments.push_back(ins);
    } else if (what == "drum") {
      need(4, "drum X INSTRUMENT NOTE");
      if (w[1].size() != 1 || w[1][0] < 'A' || w[1][0] > 'Z')
        fail("a drum is named by one capital letter, not \"" + w[1] + "\"");
      // drums_ holds one slot per capital letter: the instrument index (first, -1 while undefined)
      // and the pitch (second).
      auto& d = drums_[static_cast<std::size_t>(w[1][0] - 'A')];
      if (d.first >= 0) fail("drum " + w[1] + " is defined twice");
      d = {knownInstrument(w[2]), pitchName(w[3])};
    } else if (what == "voice" || what == "effect") {
      need(3, what == "voice" ? "voice V INSTRUMENT" : "effect V INSTRUMENT");
      const int v = wholeNumber(w[1], 0, kVoices - 1, "the voice");
      SongVoice& voice = song_.voices[static_cast<std::size_t>(v)];
      if (voice.declared) fail("voice " + w[1] + " is declared twice");
      voice.declared = true;
      voice.effectOnly = what == "effect";
      // Only a voice, not an effect, may take the word drums; its notes then take their timbres
      // from each drum.
      if (what == "voice" && w[2] == "drums") {
        voice.drums = true;
      } else {
        voice.instrument = knownInstrument(w[2]);
      }
      // The cursor starts out with the voice's instrument, so a later @ changes only the cursor.
      cursors_[static_cast<std::size_t>(v)].instrument = voice.instrument;
    } else {
      fail("unknown line \"" + what + "\"");
    }
  }

  int instrumentIndex(std::string_view name) const {
    for (std::size_t i = 0; i < song_.instruments.size(); ++i)
      if (song_.instruments[i].name == name) return static_cast<int>(i);
    return -1;
  }
  int knownInstrument(std::string_view name) const {
    const int i = instrumentIndex(name);
    if (i < 0) fail("unknown instrument " + std::string(name));
    return i;
  }

  // Music may be written only for declared voices that are not effect-only; the cursor carries
  // over from that voice's earlier lines.
  void readMusic(int v, std::string_view text) {
    SongVoice& voice = song_.voices[static_cast<std::size_t>(v)];
    if (!voice.declared) fail("voice " + std::to_string(v) + " is not declared");
    if (voice.effectOnly) fail("voice " + std::to_string(v) + " only holds an effect timbre");
    music(v, text, 0);
  }

  // Reads a number at text[i] if there is one.
  static std::optional<int> number(std::string_view text, std::size_t& i) {
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == start) return std::nullopt;
    if (i - start > 4)
      fail("the number " + std::string(text.substr(start, i - start)) + " is too long");
    return std::stoi(std::string(text.substr(start, i - start)));
  }

  // A length: a divisor of the whole note and dots.
  static int lengthAt(std::string_view text, std::size_t& i, int fallback) {
    int ticks = fallback;
    if (auto d = number(text, i)) {
      static constexpr int kDivisors[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64};
      if (std::find(std::begin(kDivisors), std::end(kDivisors), *d) == std::end(kDivisors))
        fail("no note is 1/" + std::to_string(*d) + " long");
      ticks = kTicksPerWhole / *d;
    }
    int add = ticks;
    while (i < text.size() && text[i] == '.') {
      ++i;
      if (add % 2 != 0) fail("too many dots");
      add /= 2;
      ticks += add;
    }
    return ticks;
  }

  // Walks one voice's notation sign by sign and updates its cursor; depth counts nested repeats,
  // each of which calls music again on the bracketed text.
  void music(int v, std::string_view text, int depth) {
    SongVoice& voice = song_.voices[static_cast<std::size_t>(v)];
    VoiceCursor& c = cursors_[static_cast<std::size_t>(v)];
    std::size_t i = 0;
    while (i < text.size()) {
      // Every sign counts, including signs read again inside repeats, so nested repeats of blanks
      // still reach kMaxSignsRead.
      if (++signsRead_ > kMaxSignsRead) fail("the repeats make the song too long to read");
      const char ch = text[i];
      if (ch == ' ' || ch == '\t' || ch == '|') {
        ++i;
      } else if (semitoneOf(ch) >= 0) {
        if (voice.drums) fail("a drum voice plays drums (capital letters), not notes");
        ++i;
        // The letter's pitch in the cursor's octave: at o4, e is 12*5+4 = 64; a sharp or flat
        // after the letter shifts it by one semitone before the range check.
        int pitch = 12 * (c.octave + 1) + semitoneOf(ch);
        if (i < text.size() && (text[i] == '#' || text[i] == '+'))
          ++pitch, ++i;
        else if (i < text.size() && text[i] == '-')
          --pitch, ++i;
        const int len = lengthAt(text, i, c.length);
        if (pitch < kLowestPitch || pitch > kHighestPitch)
          fail(std::string("the note ") + ch + " in octave " + std::to_string(c.octave) +
               " is out of range");
        note(voice, c, pitch, c.instrument, len);
      } else if (ch >= 'A' && ch <= 'Z') {
        if (!voice.drums) fail(std::string("drum ") + ch + " in a voice that plays notes");
        const auto& d = drums_[static_cast<std::size_t>(ch - 'A')];
        if (d.first < 0) fail(std::string("drum ") + ch + " is not defined");
        ++i;
        const int len = lengthAt(text, i, c.length);
        note(voice, c, d.second, d.first, len);
      } else if (ch == 'r') {
        ++i;
        const int len = lengthAt(text, i, c.length);
        // A tie must lead to a note, so a rest right after & fails.
        if (c.tiePending) fail("a tie (&) must lead to a note, not a rest");
        advance(c, len);
      } else if (ch == '&') {
        ++i;
        // & needs the voice's last note to end exactly where the cursor stands, so "c r &" fails.
        // The note's sound is then stretched to its full length, ignoring the gate, and marked
        // heldOn until the next note.
        if (voice.notes.empty() || c.tiePending || c.lastNoteEnd != c.tick)
          fail("a tie (&) must follow a note");
        SongNote& last = voice.notes.back();
        last.soundTicks = c.tick - last.startTick;
        last.heldOn = true;
        c.tiePending = true;
      } else if (ch == 'o') {
        ++i;
        auto n = number(text, i);
        if (!n || *n > 7) fail("o needs an octave 0..7");
        c.octave = *n;
      } else if (ch == '<' || ch == '>') {
        ++i;
        c.octave += ch == '>' ? 1 : -1;
        if (c.octave < 0 || c.octave > 7) fail("the octave leaves 0..7");
      } else if (ch == 'l') {
        ++i;
        // l needs explicit digits, but dots may follow them, so "l8." sets 24+12 = 36 ticks.
        if (i >= text.size() || text[i] < '0' || text[i] > '9') fail("l needs a length");
        c.length = lengthAt(text, i, c.length);
      } else if (ch == 'v') {
        ++i;
        auto n = number(text, i);
        if (!n || *n > 15) fail("v needs a loudness 0..15");
        c.volume = *n;
      } else if (ch == 'q') {
        ++i;
        auto n = number(text, i);
        if (!n || *n < 1 || *n > 8) fail("q needs 1..8 eighths");
        c.gate = *n;
      } else if (ch == '@') {
        ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '|') ++i;
        if (voice.drums) fail("a drum voice takes its timbres from its drums");
        c.instrument = knownInstrument(text.substr(start, i - start));
      } else if (ch == '[') {
        if (depth >= kMaxRepeatDepth) fail("repeats are nested too deeply");
        // The matching ] is found by counting nested brackets from this [, so "[a[b]2]3" closes at
        // the last ]. The count after it must be 2..99, and the inner text is read that many
        // times.
        int level = 0;
        std::size_t close = i;
        for (; close < text.size(); ++close) {
          if (text[close] == '[') ++level;
          if (text[close] == ']' && --level == 0) break;
        }
        if (close >= text.size()) fail("a [ without its ] on the same line");
        std::size_t after = close + 1;
        auto times = number(text, after);
        if (!times || *times < 2 || *times > kMaxRepeatCount) fail("] needs a count 2..99");
        const std::string_view inner = text.substr(i + 1, close - i - 1);
        for (int t = 0; t < *times; ++t) music(v, inner, depth + 1);
        i = after;
      } else if (ch == ']') {
        fail("a ] without its [");
      } else {
        fail(std::string("unknown sign '") + ch + "'");
      }
    }
  }

  // Ticks become seconds at 48 ticks per quarter and tempo quarters a minute: at tempo 120 the
  // ten-minute bound is 57600 ticks. The check is skipped while the tempo is not above zero.
  void advance(VoiceCursor& c, int ticks) {
    c.tick += ticks;
    if (song_.tempo > 0 && c.tick * 60.0 / (song_.tempo * 48.0) > kMaxSeconds)
      fail("the song runs longer than ten minutes");
  }

  void note(SongVoice& voice, VoiceCursor& c, int pitch, int instrument, int len) {
    // The sounding part is gate eighths of the length, and at least one tick: a 48-tick quarter at
    // q7 sounds 42 ticks.
    const int gated = std::max(1, len * c.gate / 8);
    if (c.tiePending) {
      c.tiePending = false;
      SongNote& prev = voice.notes.back();
      if (prev.instrument != instrument) fail("a tie (&) joins notes of one instrument");
      // A tie to the same pitch lengthens the held note instead of adding one, so "c4&c4" at q7
      // sounds 48+42 = 90 ticks. A tie to another pitch adds a new note, marked true in the field
      // that an untied note leaves false.
      if (prev.pitch == pitch) {
        prev.soundTicks += gated;
        prev.heldOn = false;
        advance(c, len);
        c.lastNoteEnd = c.tick;
        return;
      }
      pushNote(voice, {c.tick, gated, pitch, instrument, c.volume, true, false});
    } else {
      pushNote(voice, {c.tick, gated, pitch, instrument, c.volume, false, false});
    }
    advance(c, len);
    c.lastNoteEnd = c.tick;
  }

  // Holds each voice to kMaxNotesPerVoice notes; a tie to the same pitch adds no note.
  void pushNote(SongVoice& voice, const SongNote& n) {
    if (voice.notes.size() >= static_cast<std::size_t>(kMaxNotesPerVoice))
      fail("too many notes in one voice");
    voice.notes.push_back(n);
  }

  // Runs once, after the last line. It requires the song, tempo and ending lines, every voice in
  // kEffectVoices declared effect-only, and every music voice ending on the same tick, which
  // becomes the song's length.
  void finish() {
    if (song_.name.empty()) fail("the song has no \"song NAME\" line");
    if (!tempoGiven_) fail("the song has no tempo");
    if (!endingGiven_) fail("the song says neither \"loop\" nor \"once\"");
    for (int e : kEffectVoices) {
      const SongVoice& v = song_.voices[static_cast<std::size_t>(e)];
      if (!v.declared || !v.effectOnly)
        fail("voice " + std::to_string(e) + " must be an effect voice (\"effect " +
             std::to_string(e) + " INSTRUMENT\"): the game's sound effects play there");
    }
    int longest = -1, longestVoice = -1;
    for (int v = 0; v < kVoices; ++v) {
      SongVoice& voice = song_.voices[static_cast<std::size_t>(v)];
      const VoiceCursor& c = cursors_[static_cast<std::size_t>(v)];
      if (!voice.declared || voice.effectOnly) continue;
      if (c.tiePending) fail("voice " + std::to_string(v) + " ends on a tie (&)");
      if (c.tick == 0) fail("voice " + std::to_string(v) + " has no music");
      voice.lengthTicks = c.tick;
      if (longestVoice < 0) {
        longest = c.tick;
        longestVoice = v;
      } else if (c.tick != longest) {
        // The message gives lengths in quarter notes, so 168 ticks shows as 3.5.
        auto quarters = [](int ticks) {
          std::ostringstream o;
          o << ticks / 48.0;
          return o.str();
        };
        fail("voice " + std::to_string(v) + " lasts " + quarters(c.tick) +
             " quarter notes but voice " + std::to_string(longestVoice) + " lasts " +
             quarters(longest));
      }
    }
    if (longestVoice < 0) fail("the song has no voice with music");
    song_.lengthTicks = longest;
  }

  Song& song_;
  std::string source_;
  bool tempoGiven_ = false;
  bool endingGiven_ = false;
  long signsRead_ = 0;
  std::array<VoiceCursor, kVoices> cursors_{};
  std::array<std::pair<int, int>, 26> drums_ = [] {
    std::array<std::pair<int, int>, 26> d{};
    d.fill({-1, 0});
    return d;
  }();
};

}  // namespace

// Only names listed in kSongNames count; the service's play checks this before it builds a file
// path from the name.
bool isSongName(std::string_view name) {
  return std::any_of(kSongNames.begin(), kSongNames.end(),
                     [&](const char* s) { return name == s; });
}

// 64-bit integer arithmetic that rounds down: at a rate of 44100 and tempo 120, a quarter of 48
// ticks is 22050 samples.
std::int64_t Song::sampleOfTick(std::int64_t tick, int rate) const {
  // A quarter note is 48 ticks and lasts 60 / tempo seconds.
  return tick * rate * 60 / (static_cast<std::int64_t>(tempo) * 48);
}

double Song::seconds() const { return lengthTicks * 60.0 / (tempo * 48.0); }

std::optional<Song> parseSong(std::string_view text, const std::string& sourceName,
                              std::string& error) {
  Song song;
  try {
    // The Reader fills song in place; any Fault leaves error set and returns no song.
    Reader(song, sourceName).read(text);
  } catch (const Fault& f) {
    error = f.message;
    return std::nullopt;
  }
  return song;
}

std::optional<Song> loadSongFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  std::string text;
  char buffer[4096];
  // Reads in 4096-byte blocks and stops as soon as the text passes kMaxFileBytes, so a huge file
  // is never read whole; gcount picks up the last short block.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) {
      error = path + ": the file is too long";
      return std::nullopt;
    }
  }
  // Faults name the file without its folders.
  std::string shown = path;
  const std::size_t slash = shown.find_last_of('/');
  if (slash != std::string::npos) shown = shown.substr(slash + 1);
  auto song = parseSong(text, shown, error);
  if (!song) return std::nullopt;
  std::string stem = shown;
  // The song's name must equal the file name without its last extension: x.song must say "song x".
  const std::size_t dot = stem.rfind('.');
  if (dot != std::string::npos) stem = stem.substr(0, dot);
  if (song->name != stem) {
    error = shown + ": the song is named " + song->name + " but its file " + stem;
    return std::nullopt;
  }
  return song;
}

// Equal temperament around pitch 69 at 440 Hz: pitch 81 gives 880 Hz.
double pitchFrequency(int pitch) { return 440.0 * std::pow(2.0, (pitch - 69) / 12.0); }

}  // namespace vemar
